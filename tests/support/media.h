#pragma once
// Media tests run from a folder of their own that holds what the program's
// folder holds: the links to the real converter and player and the library.
// Stand-in converters are written into that folder under names of their own
// and put in place through the program-name globals; real media files are
// made by the real converter from lavfi sources.
#include "morvale/globals.h"
#include "runtime/process.h"
#include "runtime/program.h"
#include "runtime/text.h"
#include "support/temp_dir.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace test_support {

// Runs a program to its end; its exit code, -1 when it did not start or did
// not end within the limit.
inline int run_to_end(const std::string& program, const std::vector<std::string>& args, int timeout_ms = 120000) {
  rt::Child child = rt::Child::start({.program = program, .args = args, .cwd = {}, .io = {}});
  if (!child.valid())
    return -1;
  if (!child.wait_for_end(timeout_ms)) {
    child.terminate();
    child.wait_for_end(5000);
    return -1;
  }
  return child.exit_code();
}

// Makes a media file with the real converter: inputs and codec options as
// ffmpeg takes them, the path as a UTF-8 file system path.
inline void make_media(const std::filesystem::path& path, const std::vector<std::string>& options) {
  std::vector<std::string> args = {"-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
  args.insert(args.end(), options.begin(), options.end());
  // The runtime takes the system's texts.
  args.push_back(rt::from_utf8(path.string()));
  for (std::string& a : args)
    if (&a != &args.back())
      a = rt::from_utf8(a);
  ASSERT_EQ(run_to_end(MORVALE_FFMPEG, args), 0) << path;
}

// The options for seconds of H.264 (High) video of the given size with
// stereo AAC.
inline std::vector<std::string> video_options(double seconds, std::string_view size = "320x240") {
  const std::string d = std::to_string(seconds);
  return {"-f", "lavfi", "-i", "testsrc=size=" + std::string(size) + ":rate=25:duration=" + d,
          "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=" + d,
          "-ac", "2", "-c:v", "libx264", "-profile:v", "high", "-pix_fmt", "yuv420p",
          "-c:a", "aac", "-shortest"};
}

inline void make_video(const std::filesystem::path& path, double seconds, std::string_view size = "320x240") {
  make_media(path, video_options(seconds, size));
}

// H.264 with a key frame on every whole second and no frame delay, and sound
// without encoder delay, so that stream copies start where they are asked to.
// For a Matroska file.
inline void make_keyed_video(const std::filesystem::path& path, int seconds) {
  const std::string d = std::to_string(seconds);
  make_media(path, {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=" + d, "-f", "lavfi", "-i",
                    "sine=frequency=440:sample_rate=44100:duration=" + d, "-ac", "2", "-c:v", "libx264", "-g", "25",
                    "-bf", "0", "-pix_fmt", "yuv420p", "-c:a", "pcm_s16le", "-shortest"});
}

// The options for seconds of stereo MP3 at 44100 Hz.
inline std::vector<std::string> mp3_options(double seconds, int channels = 2) {
  return {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=" + std::to_string(seconds),
          "-ac", std::to_string(channels), "-c:a", "libmp3lame", "-b:a", "128k"};
}

inline void make_mp3(const std::filesystem::path& path, double seconds, int channels = 2) {
  make_media(path, mp3_options(seconds, channels));
}

// What a program writes to its standard output, to its end.
inline std::string output_of_program(const std::string& program, const std::vector<std::string>& args) {
  rt::Pipe pipe = rt::make_pipe();
  rt::Child child = rt::Child::start({.program = program, .args = args, .cwd = {}, .io = {-1, pipe.write.get(), -1}});
  pipe.write.reset();
  std::string text;
  char buffer[256];
  long n;
  while ((n = rt::read_some(pipe.read.get(), buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(n));
  child.wait_for_end(30000);
  return text;
}

// The duration ffprobe reads from a file, in seconds; -1 when it cannot.
inline double probed_seconds(const std::filesystem::path& path) {
  const std::string ffprobe = std::filesystem::path(MORVALE_FFMPEG).parent_path() / "ffprobe";
  const std::string text = output_of_program(
      ffprobe, {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", rt::from_utf8(path.string())});
  return text.empty() ? -1.0 : rt::number_value(text);
}

// Seconds of H.264 video of one colour (a name lavfi knows), a key frame on
// every whole second, for a Matroska or MP4 file.
inline void make_colour_video(const std::filesystem::path& path, std::string_view colour, int seconds) {
  make_media(path, {"-f", "lavfi", "-i",
                    "color=c=" + std::string(colour) + ":size=160x120:rate=25:duration=" + std::to_string(seconds),
                    "-c:v", "libx264", "-g", "25", "-bf", "0", "-pix_fmt", "yuv420p"});
}

// "red", "blue" or "other": the colour of a file's first frame shrunk to one
// pixel; "none" when it has no frame the converter can read.
inline std::string colour_of(const std::filesystem::path& path) {
  const std::string rgb = output_of_program(
      MORVALE_FFMPEG, {"-v", "error", "-nostdin", "-i", rt::from_utf8(path.string()), "-frames:v", "1", "-vf",
                       "scale=1:1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
  if (rgb.size() != 3)
    return "none";
  const int r = static_cast<unsigned char>(rgb[0]), g = static_cast<unsigned char>(rgb[1]),
            b = static_cast<unsigned char>(rgb[2]);
  if (r > 200 && g < 60 && b < 60)
    return "red";
  if (b > 200 && r < 60 && g < 60)
    return "blue";
  return "other";
}

// A stand-in converter in the program's folder under a name of its own, so
// that tests running at the same time never meet. Gone at the end.
class StandIn {
public:
  explicit StandIn(std::string_view body) {
    static std::atomic<int> count{0};
    name_ = "standin-" + std::to_string(::getpid()) + "-" + std::to_string(count++) + ".exe";
    path_ = std::filesystem::path(rt::to_utf8(rt::program_folder())) / name_;
    write_script(path_, body);
  }
  ~StandIn() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

  const std::string& name() const { return name_; }
  const std::filesystem::path& path() const { return path_; }

private:
  std::string name_;
  std::filesystem::path path_;
};

// The program names as the main window's creation records them.
inline void record_program_names() {
  g_converter_copy_name = "vornex.exe";
  g_converter_encode_name = "talvik.exe";
  g_player_name = "quillan.exe";
}

} // namespace test_support
