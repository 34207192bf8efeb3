// The media facts text and the duration of a loaded file: from reports that
// stand-in converters print, and from the real converter on files the tests
// make.
#include "morvale/globals.h"
#include "morvale/media_probe.h"
#include "runtime/program.h"
#include "runtime/text.h"
#include "support/hex.h"
#include "support/media.h"
#include "support/temp_dir.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace test_support;

class MediaProbeTest : public ::testing::Test {
protected:
  void SetUp() override { record_program_names(); }

  // A converter that prints the report file on standard error, as ffmpeg
  // does, and fails for want of an output.
  void converter_printing(const std::string& report) {
    // The report goes through a file because it may hold single quotes, as 'a.mp4' does in
    // kVideoReport, which would end the quoting if the text stood in the script itself.
    write_file(dir.path() / "report.txt", report);
    stand_in = std::make_unique<StandIn>("cat '" + (dir.path() / "report.txt").string() + "' >&2; exit 1");
    g_converter_copy_name = stand_in->name();
  }

  // The folder is converted to the system's texts and the name already is in them, so the joined
  // path has one encoding; make_media needs it turned back into UTF-8.
  std::string path_of(const std::string& name_cp936) const { return rt::from_utf8(dir.str()) + "/" + name_cp936; }

  TempDir dir;
  std::unique_ptr<StandIn> stand_in;
};

const char* const kVideoReport =
    "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'a.mp4':\n"
    "  Duration: 00:01:23.45, start: 0.000000, bitrate: 850 kb/s\n"
    "  Stream #0:0: Video: h264 (High), yuv420p, 640x360, 25 fps\n"
    "  Stream #0:1: Audio: aac (LC), 44100 Hz, stereo, fltp, 128 kb/s\n"
    "At least one output file must be specified\n";

TEST_F(MediaProbeTest, FactsAndDurationOfReports) {
  struct Case {
    const char* what;
    std::string report;
    std::string facts;
    double seconds;
  };
  // A field appears only when the text that ends it is found: "(High)" for the video and ",
  // stereo" for the audio. That is why "h264 " keeps its trailing blank, and why the mpeg4 and
  // mono report yields neither line. The first duration is 60 + 23.45 = 83.45 seconds; one that is
  // missing or N/A gives 0.
  const Case cases[] = {
      {"video with stereo sound", kVideoReport,
       "视频文件\r\nDuration：00:01:23.45\r\nbitrate：850 kb/s\r\nVideo：h264 \r\nAudi：aac (LC), 44100 Hz\r\n", 83.45},
      {"audio file",
       "  Duration: 00:03:00.05, start: 0.025057, bitrate: 128 kb/s\n"
       "  Stream #0:0: Audio: mp3, 44100 Hz, stereo, fltp, 128 kb/s\n",
       "音频文件\r\nDuration：00:03:00.05\r\nbitrate：128 kb/s\r\nAudi：mp3, 44100 Hz\r\n", 180.05},
      {"mono sound and a codec without (High)",
       "  Duration: 00:00:10.00, start: 0.000000, bitrate: 300 kb/s\n"
       "  Stream #0:0: Video: mpeg4 (Simple Profile), yuv420p\n"
       "  Stream #0:1: Audio: mp3, 44100 Hz, mono, fltp, 64 kb/s\n",
       "视频文件\r\nDuration：00:00:10.00\r\nbitrate：300 kb/s\r\n", 10.0},
      {"a later stereo stream stretches the audio field across lines",
       "  Stream #0:0: Audio: mp3, 22050 Hz, mono\n  Stream #0:1: Audio: aac, 48000 Hz, stereo, fltp\n",
       "音频文件\r\nAudi：mp3, 22050 Hz, mono\n  Stream #0:1: Audio: aac, 48000 Hz\r\n", 0.0},
      {"bit rate N/A runs to the next kb/s",
       "  Duration: N/A, start: 0.000000, bitrate: N/A\n  Stream #0:0: Audio: mp3, 128 kb/s\n",
       "音频文件\r\nDuration：N/A\r\nbitrate：N/A\n  Stream #0:0: Audio: mp3, 128 kb/s\r\n", 0.0},
      {"video only in small letters does not count",
       "  Duration: 00:00:01.50, start: 0.000000, bitrate: 1 kb/s\nno video here\n",
       "音频文件\r\nDuration：00:00:01.50\r\nbitrate：1 kb/s\r\n", 1.5},
      {"a folder named Videos in the echoed path counts",
       "Input #0, mp3, from '/home/u/Videos/a.mp3':\n  Duration: 00:00:01.00, start: 0.000000\n",
       "视频文件\r\nDuration：00:00:01.00\r\n", 1.0},
      {"nothing the converter could read", "a.mp4: Invalid data found when processing input\n", "音频文件\r\n", 0.0},
      {"CR LF kept as written", "  Duration: 00:00:02.00, start: 0.0\r\n", "音频文件\r\nDuration：00:00:02.00\r\n", 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    converter_printing(c.report);
    // Compared as hex so that a failure shows the exact bytes, among them CR LF, trailing blanks
    // and texts that are not UTF-8.
    EXPECT_EQ(hex(media_facts_probe("a.mp4")), hex(c.facts));
    EXPECT_DOUBLE_EQ(duration_probe("a.mp4"), c.seconds);
  }
}

TEST_F(MediaProbeTest, CommandLineQuotesBothPathsAndTheChildGetsThePathWhole) {
  // The path holds double quotes, blanks and something that looks like an option, so splitting it
  // anywhere would change the arguments.
  const std::string path = "/media/My Films/\"引号\" -y a.mp4";
  const ConverterCommand command = media_probe_command(path);
  const std::string program = rt::program_folder() + "/vornex.exe";
  // The quotes inside the path stand unescaped in command_line, so that text could not be split
  // back into the same arguments; args carries the path as one element.
  EXPECT_EQ(command.command_line, "\"" + program + "\" -i \"" + path + "\"");
  EXPECT_EQ(command.program, program);
  EXPECT_EQ(command.args, (std::vector<std::string>{"-i", path}));

  // The stand-in prints every argument it got on a line of its own.
  StandIn echo("for a in \"$@\"; do printf '%s\\n' \"$a\"; done");
  g_converter_copy_name = echo.name();
  EXPECT_EQ(media_probe(path), "-i\n" + path + "\n");
}

TEST_F(MediaProbeTest, AZeroByteCutsOnlyTheRestOfItsRead) {
  // Two writes a moment apart arrive as two reads.
  StandIn converter("printf 'Duration: 00:00:0\\000junk' >&2; sleep 0.3; printf 'Duration: 00:00:04.00, start' >&2");
  g_converter_copy_name = converter.name();
  // The first read keeps the 17 characters before the zero byte and loses "junk"; the second is
  // appended whole.
  EXPECT_EQ(media_probe("a.mp4"), "Duration: 00:00:0Duration: 00:00:04.00, start");
}

TEST_F(MediaProbeTest, MissingConverterGivesTheSmallestFactsAndNoDuration) {
  g_converter_copy_name = "no-such-converter.exe";
  EXPECT_EQ(media_facts_probe(path_of("a.mp4")), "音频文件\r\n");
  EXPECT_EQ(duration_probe(path_of("a.mp4")), 0.0);
}

TEST_F(MediaProbeTest, WindowMessagesAreHandledWhileTheConverterWorks) {
  StandIn converter("sleep 1; echo '  Duration: 00:00:07.00, start: 0.0' >&2");
  g_converter_copy_name = converter.name();
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
  // The timer fires only while this thread handles events. One second at 10 ms leaves room for
  // about 100 ticks, so asking for more than 5 allows for a slow machine.
  timer.start(10);
  EXPECT_EQ(duration_probe("a.mp4"), 7.0);
  EXPECT_GT(ticks, 5) << "the probe held the event loop while the converter slept";
}

TEST_F(MediaProbeTest, AConverterThatLeavesAProcessHoldingThePipeDoesNotHoldTheProbe) {
  struct Case {
    const char* what;
    const char* left_behind;
  };
  const Case cases[] = {
      {"a silent one", "sleep 30"},
      // Ended by the test once the probe is back, or after a while if it never is.
      {"one that keeps the pipe full", "timeout 20 yes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path pid_file = dir.path() / "left-behind.pid";
    // The background process inherits standard error, so the pipe stays open after the converter
    // exits, and a probe that read until end of file would wait for that process too.
    StandIn converter("echo '  Duration: 00:00:03.00, start: 0.0' >&2; " + std::string(c.left_behind) +
                      " >&2 & echo $! > '" + pid_file.string() + "'; sleep 0.3; exit 1");
    g_converter_copy_name = converter.name();
    // A window message between reads, as while the user works the window.
    QTimer busy;
    // Each pause gives "yes" time to fill the pipe again, so a probe that read on until the pipe
    // was empty would not come back.
    QObject::connect(&busy, &QTimer::timeout, [] { ::usleep(2000); });
    busy.start(0);
    EXPECT_EQ(duration_probe("a.mp4"), 3.0);
    // Back while what was left behind still runs: the probe did not wait for it.
    long pid = 0;
    std::ifstream(pid_file) >> pid;
    // Without a pid file the value stays 0, and kill with pid 0 would signal the test's own
    // process group.
    ASSERT_GT(pid, 0);
    const auto left_behind = static_cast<pid_t>(pid);
    // Signal 0 delivers nothing and only tells whether the process exists.
    EXPECT_EQ(::kill(left_behind, 0), 0);
    ::kill(left_behind, SIGTERM);
  }
}

// The real converter on files made with it. The fields are the converter's
// own words; where the facts text depends on how it encoded the file (the bit
// rate), only the line's form is checked.
TEST_F(MediaProbeTest, RealFiles) {
  std::filesystem::create_directories(dir.path() / "Videos");
  // The literal is in the system's texts, while the file system takes UTF-8.
  std::filesystem::create_directories(dir.path() / rt::to_utf8("带 空格 \"引号\" 的文件夹"));
  struct Case {
    const char* what;
    std::string name;  // under the test folder, in the system's texts
    std::vector<std::string> options;
    std::string first_line;
    // Matched as whole lines, so a trailing blank counts; the strings in absent are searched for
    // anywhere in the facts.
    std::vector<std::string> lines;  // lines that must be there, beside the first and the bit rate
    std::vector<std::string> absent;
    double seconds;
  };
  const std::vector<std::string> h264_aac = video_options(2);
  const std::vector<std::string> mp3_stereo = mp3_options(2);
  // MP3 lasts a whole number of frames of 1152 samples: 78 frames at 44100 Hz make 2.0376 seconds,
  // reported as 2.04. A cover picture is listed as a video stream, which makes the file a video in
  // the first line.
  const std::vector<Case> cases = {
      {"H.264 High with stereo AAC", "h.mp4", h264_aac, "视频文件",
       {"Duration：00:00:02.00", "Video：h264 ", "Audi：aac (LC) (mp4a / 0x6134706D), 44100 Hz"}, {}, 2.0},
      {"video codec without (High), no sound", "m4.avi",
       {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=2", "-c:v", "mpeg4"}, "视频文件",
       {"Duration：00:00:02.00"}, {"Video：", "Audi："}, 2.0},
      {"stereo MP3", "st.mp3", mp3_stereo, "音频文件", {"Duration：00:00:02.04", "Audi：mp3, 44100 Hz"}, {"Video："}, 2.04},
      {"mono MP3", "mono.mp3",
       {"-f", "lavfi", "-i", "sine=sample_rate=44100:duration=2", "-ac", "1", "-c:a", "libmp3lame"}, "音频文件",
       {"Duration：00:00:02.04"}, {"Audi：", "Video："}, 2.04},
      {"MP3 with a cover picture", "cover.mp3",
       {"-f", "lavfi", "-i", "sine=sample_rate=44100:duration=2", "-f", "lavfi", "-i", "color=red:size=64x64:duration=1",
        "-frames:v", "1", "-map", "0", "-map", "1", "-ac", "2", "-c:a", "libmp3lame", "-c:v", "mjpeg",
        "-disposition:v", "attached_pic"},
       "视频文件", {"Duration：00:00:02.04", "Audi：mp3, 44100 Hz"}, {"Video："}, 2.04},
      {"MP3 under a folder named Videos", "Videos/a.mp3", mp3_stereo, "视频文件", {"Audi：mp3, 44100 Hz"}, {}, 2.04},
      {"blanks, double quotes and Chinese in the path", "带 空格 \"引号\" 的文件夹/片 段 \"一\".mp4", h264_aac, "视频文件",
       {"Duration：00:00:02.00", "Video：h264 "}, {}, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = path_of(c.name);
    make_media(rt::to_utf8(path), c.options);
    const std::string facts = media_facts_probe(path);
    ASSERT_TRUE(facts.ends_with("\r\n")) << facts;
    std::vector<std::string> lines;
    // Steps over each CR LF; the check above that the text ends with one ensures that no last line
    // is dropped.
    for (std::size_t from = 0, end; (end = facts.find("\r\n", from)) != std::string::npos; from = end + 2)
      lines.push_back(facts.substr(from, end - from));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), c.first_line);
    for (const std::string& wanted : c.lines)
      EXPECT_NE(std::find(lines.begin(), lines.end(), wanted), lines.end()) << rt::to_utf8(wanted) << " in\n" << rt::to_utf8(facts);
    for (const std::string& unwanted : c.absent)
      EXPECT_EQ(facts.find(unwanted), std::string::npos) << rt::to_utf8(facts);
    // bitrate：N kb/s, in its place after the duration.
    ASSERT_GE(lines.size(), 3u) << rt::to_utf8(facts);
    EXPECT_TRUE(lines[2].starts_with("bitrate：") && lines[2].ends_with(" kb/s")) << rt::to_utf8(lines[2]);
    // From "bitrate：850 kb/s" this leaves "850 kb/s", read as 850.
    EXPECT_GT(rt::number_value(lines[2].substr(std::string("bitrate：").size())), 0.0);
    EXPECT_DOUBLE_EQ(duration_probe(path), c.seconds);
  }
}

} // namespace
