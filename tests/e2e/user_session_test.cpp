// A user's session with the built program from its start to its close,
// driven through the X server alone, as a person drives it: the output folder
// and a video chosen in the program's dialogs, played, paused and sought; a
// clip marked with "{" "}" and cut; three equal segments cut; a clip
// re-encoded because the stream copy cannot write the source's own format;
// an MP3 loaded by its typed path and a clip of it cut from typed times; the
// window closed. What the program did is read back from the files it wrote
// (names, durations by ffprobe), from its boxes (through the clipboard), from
// its pictures and from its processes. Pictures of the main stages are kept
// in the screenshot folder; scripts/pictures.sh makes the README's from them.
#include "e2e/session.h"

#include "runtime/process.h"
#include "support/command_output.h"
#include "support/eventually.h"
#include "support/media.h"
#include "support/processes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using e2e::Picture;
using e2e::Point;
using e2e::Rect;
using e2e::utf8;
using namespace e2e;
using test_support::eventually;
using test_support::Process;
using test_support::process;
using test_support::processes;

const std::string kProgram = std::string(MORVALE_BIN_DIR) + "/morvale";

// Seconds of a clock text "HH:MM:SS(.fraction)"; -1 when it is none.
double seconds_of(const std::string& clock) {
  int hours = 0, minutes = 0;
  double seconds = 0;
  char rest = 0;
  if (std::sscanf(clock.c_str(), "%d:%d:%lf%c", &hours, &minutes, &seconds, &rest) != 3)
    return -1;
  return hours * 3600.0 + minutes * 60.0 + seconds;
}

// The stamp an output name carries for a time shown as this clock text: the
// same digits, "h" "m" "s" for the separators; a start of nothing is all zeros.
std::string stamp_of(const std::string& clock) {
  if (seconds_of(clock) <= 0.0000001)
    return "00h00m00s";
  std::string stamp = clock;
  stamp[stamp.find(':')] = 'h';
  stamp[stamp.find(':')] = 'm';
  return stamp + "s";
}

std::string clip_name(const std::string& base, const std::string& from, const std::string& to,
                      const std::string& extension) {
  return base + utf8(u8"（") + stamp_of(from) + "-" + stamp_of(to) + utf8(u8"）") + "." + extension;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string::npos)
      end = text.size();
    lines.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return lines;
}

fs::path screenshot_folder() {
  const char* chosen = std::getenv("MORVALE_E2E_SCREENSHOTS");
  return chosen != nullptr && *chosen != '\0' ? fs::path(chosen) : fs::path(MORVALE_E2E_SCREENSHOTS);
}

class UserSession : public e2e::Session {
protected:
  void SetUp() override {
    Session::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    shots_ = screenshot_folder();
    fs::create_directories(shots_);
    for (const fs::directory_entry& entry : fs::directory_iterator(shots_))
      if (entry.path().extension() == ".png")
        fs::remove(entry.path());

    out_ = dir_.path() / "out";
    fs::create_directories(out_);
    video_ = dir_.path() / "trip.mp4";
    // A key frame every second keeps stream-copied pieces close to their length.
    ASSERT_NO_FATAL_FAILURE(test_support::make_media(
        video_, {"-f", "lavfi", "-i", "testsrc=size=1280x720:rate=25:duration=20", "-f", "lavfi", "-i",
                 "sine=frequency=440:sample_rate=44100:duration=20", "-ac", "2", "-c:v", "libx264", "-preset",
                 "veryfast", "-profile:v", "high", "-pix_fmt", "yuv420p", "-g", "25", "-c:a", "aac",
                 "-shortest"}));
    // No converter writes the .dat format: its clip is re-encoded, the
    // slowest cut, with the bar moving.
    recoded_ = dir_.path() / "trip.dat";
    fs::copy_file(video_, recoded_);
    song_ = dir_.path() / "song.mp3";
    ASSERT_NO_FATAL_FAILURE(test_support::make_mp3(song_, 20));
  }

  void shot(const std::string& name) const { e2e::save_picture(window_, shots_ / (name + ".png")); }

  // Types the path into an open dialog's name box and presses Enter until it
  // closes: the first Enter may only take the completion list away.
  void choose_in_dialog(const std::string& dialog, const std::string& title, const fs::path& path) {
    e2e::type_text(dialog, path.string());
    bool closed = false;
    for (int tries = 0; tries < 4 && !closed; ++tries) {
      if (!e2e::window_titled(program_.pid(), title).empty())
        e2e::press_keys(dialog, "Return");
      closed = eventually([&] { return e2e::window_titled(program_.pid(), title).empty(); }, 2000);
    }
    ASSERT_TRUE(closed) << title << " did not close";
  }

  // Waits for the closing box of a cut, keeps its picture, presses its button
  // by Enter; no converter of the program runs on after it.
  void finish_cut(const std::string& title, const std::string& picture = "") {
    const std::string box = box_titled(title);
    ASSERT_FALSE(box.empty()) << "no box " << title << " after the cut";
    if (!picture.empty()) {
      // The box is drawn a moment after it is mapped.
      const Picture drawn = e2e::look_at(box);
      ASSERT_TRUE(settles_in(box, {0, 0, drawn.width, drawn.height}));
      shot(picture);
    }
    ASSERT_NO_FATAL_FAILURE(close_box(box, title));
    EXPECT_TRUE(children_named("vornex.exe").empty() && children_named("talvik.exe").empty())
        << "a converter runs on after the closing box";
  }

  void expect_piece(const std::string& name, double seconds, double tolerance) const {
    SCOPED_TRACE(name);
    const fs::path path = out_ / name;
    ASSERT_TRUE(fs::is_regular_file(path)) << "not written; the folder holds "
                                           << testing::PrintToString(e2e::names_in(out_));
    EXPECT_NEAR(test_support::probed_seconds(path), seconds, tolerance);
  }

  fs::path shots_, out_, video_, recoded_, song_;
  Picture initial_;
};

} // namespace

TEST_F(UserSession, OutputFolderVideoClipSegmentsReencodedClipMp3ClipAndCloseAllThroughTheWindow) {
  ASSERT_NO_FATAL_FAILURE(start(kProgram));
  initial_ = look();

  {
    SCOPED_TRACE("the output folder chosen in the folder dialog");
    const std::string dialog = open_by_click(kFolderButton, kFolderDialogTitle);
    ASSERT_FALSE(dialog.empty()) << "the folder dialog did not open";
    ASSERT_NO_FATAL_FAILURE(choose_in_dialog(dialog, kFolderDialogTitle, out_));
    EXPECT_EQ(text_of(kFolderBox), out_.string() + "/");
  }

  {
    SCOPED_TRACE("the video loaded in the open-file dialog plays in the preview");
    const std::string dialog = open_by_click(kOpenFileButton, kFileDialogTitle);
    ASSERT_FALSE(dialog.empty()) << "the open-file dialog did not open";
    ASSERT_NO_FATAL_FAILURE(choose_in_dialog(dialog, kFileDialogTitle, video_));
    ASSERT_NO_FATAL_FAILURE(expect_new_player({}));
    EXPECT_EQ(text_of(kFileBox), video_.string());
    const std::vector<std::string> facts = lines_of(text_of(kFactsBox));
    ASSERT_GE(facts.size(), 5u) << testing::PrintToString(facts);
    EXPECT_EQ(facts[0], utf8(u8"视频文件"));
    EXPECT_EQ(facts[1], utf8(u8"Duration：00:00:20.00"));
    EXPECT_EQ(facts[2].rfind(utf8(u8"bitrate："), 0), 0u) << facts[2];
    EXPECT_EQ(facts[3], utf8(u8"Video：h264 "));
    EXPECT_EQ(facts[4], utf8(u8"Audi：aac (LC) (mp4a / 0x6134706D), 44100 Hz"));
    EXPECT_TRUE(changes_from(initial_, kLengthLabel)) << "the length label did not change";
    EXPECT_TRUE(changes_from(initial_, kPreview)) << "the preview shows no video";
    EXPECT_TRUE(changes(kTimeLabel)) << "the position label does not move while it plays";
    shot("loaded");
  }

  std::string from, to;
  {
    SCOPED_TRACE("paused, clip mode, \"{\"; sought half way, \"}\"");
    e2e::click(window_, kPauseButton);
    ASSERT_TRUE(settles(kTimeLabel)) << "the position label moves on after the pause";
    const Picture before_clip_mode = look();
    e2e::click(window_, kClipRadio);
    EXPECT_TRUE(changes_from(before_clip_mode, kStartMark)) << "\"{\" did not become enabled";
    e2e::click(window_, kStartMarkButton);
    from = text_of(kStartBox);
    ASSERT_GE(seconds_of(from), 0.0) << from;
    // A pause holds the position.
    e2e::click(window_, kStartMarkButton);
    EXPECT_EQ(text_of(kStartBox), from);

    const Picture before_seek = look();
    e2e::drag(window_, kSliderStart, kSliderMiddle);
    EXPECT_TRUE(changes_from(before_seek, kTimeLabel)) << "the seek did not move the position";
    // Half of 20 s; the player may still be on its way there at the first "}".
    const double least = std::max(9.0, seconds_of(from) + 1);
    eventually(
        [&] {
          e2e::click(window_, kEndMarkButton);
          to = text_of(kEndBox);
          return seconds_of(to) >= least;
        },
        kWindowWait, 300);
    EXPECT_GE(seconds_of(to), least) << "from " << from << " to " << to;
    EXPECT_LT(seconds_of(to), 19.0) << to;
    EXPECT_NE(look().part(kRangeBar), initial_.part(kRangeBar)) << "the marked range is not shown";
    shot("clip-marked");
  }

  {
    SCOPED_TRACE("the clip cut by stream copy");
    e2e::click(window_, kCutButton);
    ASSERT_NO_FATAL_FAILURE(finish_cut(kClipDoneTitle, "clip-done"));
    expect_piece(clip_name("trip", from, to, "mp4"), seconds_of(to) - seconds_of(from), 1.1);
  }

  {
    SCOPED_TRACE("three equal segments");
    e2e::click(window_, kSegmentRadio);
    EXPECT_TRUE(empty_box(kStartBox)) << "segment mode keeps the clip's start";
    EXPECT_TRUE(empty_box(kEndBox)) << "segment mode keeps the clip's end";
    const Picture no_plan = look();
    replace_text(kCountBox, "3");
    EXPECT_TRUE(changes_from(no_plan, kPlanLabel)) << "no segment plan shown";
    EXPECT_EQ(text_of(kCountBox), "3");
    shot("segments-planned");
    e2e::click(window_, kCutButton);
    ASSERT_NO_FATAL_FAILURE(finish_cut(kSegmentsDoneTitle, "segments-done"));
    EXPECT_TRUE(eventually([&] { return look().part(kPlanLabel) == no_plan.part(kPlanLabel); }, kWindowWait))
        << "the segment label is not cleared after the cut";
    // 20 s in thirds, each stamp in 13 significant digits.
    expect_piece(utf8(u8"trip（00h00m00s-00h00m06.666666666667s）_1.mp4"), 20.0 / 3, 1.1);
    expect_piece(utf8(u8"trip（00h00m06.666666666667s-00h00m13.33333333333s）_2.mp4"), 20.0 / 3, 1.1);
    expect_piece(utf8(u8"trip（00h00m13.33333333333s-00h00m20s）_3.mp4"), 20.0 / 3, 1.1);
  }

  {
    SCOPED_TRACE("a clip re-encoded, the bar moving meanwhile");
    ASSERT_NO_FATAL_FAILURE(play_typed(recoded_));
    e2e::click(window_, kClipRadio);
    replace_text(kStartBox, "00:00:00");
    replace_text(kEndBox, "00:00:20");
    EXPECT_EQ(text_of(kStartBox), "00:00:00");
    EXPECT_EQ(text_of(kEndBox), "00:00:20");
    const Picture idle = look();
    e2e::click(window_, kCutButton);
    // The picture kept is the one with the bar nearest half way.
    int best = -1;
    eventually(
        [&] {
          const Picture now = look();
          const int filled = now.columns_differing(idle, kProgressBar);
          if (filled > 0 && std::abs(filled - kProgressBar.width / 2) < std::abs(best - kProgressBar.width / 2)) {
            best = filled;
            e2e::save_picture(window_, shots_ / "cutting.png");
          }
          return !e2e::window_titled(program_.pid(), kClipDoneTitle).empty();
        },
        kCutWait, 50);
    EXPECT_GT(best, 0) << "the bar did not move during the re-encoding";
    ASSERT_NO_FATAL_FAILURE(finish_cut(kClipDoneTitle));
    const std::string name = utf8(u8"trip（00h00m00s-00h00m20s）.mp4");
    expect_piece(name, 20, 0.5);
    EXPECT_EQ(test_support::output_of("ffprobe -v error -select_streams v:0 -show_entries stream=codec_name "
                                      "-of csv=p=0 " + e2e::shell_quoted((out_ / name).string())),
              "mpeg4");
  }

  {
    SCOPED_TRACE("an MP3 loaded by its typed path, a clip of it cut from typed times");
    ASSERT_NO_FATAL_FAILURE(play_typed(song_));
    const std::vector<std::string> facts = lines_of(text_of(kFactsBox));
    ASSERT_GE(facts.size(), 2u) << testing::PrintToString(facts);
    EXPECT_EQ(facts[0], utf8(u8"音频文件"));
    EXPECT_EQ(facts[1].rfind(utf8(u8"Duration：00:00:20."), 0), 0u) << facts[1];
    EXPECT_EQ(facts.back(), utf8(u8"Audi：mp3, 44100 Hz"));
    e2e::click(window_, kClipRadio);
    replace_text(kStartBox, "00:00:02");
    replace_text(kEndBox, "00:00:07.5");
    EXPECT_EQ(text_of(kStartBox), "00:00:02");
    EXPECT_EQ(text_of(kEndBox), "00:00:07.5");
    shot("mp3-marked");
    e2e::click(window_, kCutButton);
    ASSERT_NO_FATAL_FAILURE(finish_cut(kClipDoneTitle));
    expect_piece(utf8(u8"song（00h00m02s-00h00m07.5s）.mp3"), 5.5, 0.2);
  }

  EXPECT_EQ(e2e::names_in(out_).size(), 6u) << "pieces beyond those cut: " << testing::PrintToString(e2e::names_in(out_));

  {
    SCOPED_TRACE("the window closed as a window manager closes it");
    const std::vector<Process> started = children();
    for (int tries = 0; tries < 10 && program_.running(); ++tries) {
      e2e::ask_to_close(window_);
      program_.wait_for_end(1000);
    }
    ASSERT_FALSE(program_.running()) << "the program did not end";
    EXPECT_EQ(program_.exit_code(), 0);
    for (const Process& child : started)
      EXPECT_TRUE(eventually(
          [&] {
            const Process now = process(child.pid);
            return now.name != child.name || now.state == 'Z';
          },
          5000))
          << child.name << " " << child.pid << " left running";
    const std::string ours = dir_.str();
    std::vector<Process> left;
    eventually(
        [&] {
          left = processes([&](const Process& p) {
            return is_converter_or_player(p) && p.command_line.find(ours) != std::string::npos;
          });
          return left.empty();
        },
        5000);
    for (const Process& p : left)
      ADD_FAILURE() << "left running: " << p.pid << " " << p.command_line;
  }
}
