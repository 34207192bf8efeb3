// Faults met through the real main window: programs missing, a converter
// that hangs or is killed in the middle of a cut, two cuts started at once.
// Each case names what the user then sees.
#include "user_support.h"

#include "morvale/globals.h"
#include "morvale/windows.h"
#include "runtime/gui/gui.h"
#include "runtime/process.h"
#include "runtime/text.h"
#include "support/media.h"
#include "support/temp_dir.h"

#include <QTimer>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace test_support;
namespace fs = std::filesystem;

using FaultTest = UserTest;

TEST_F(FaultTest, MissingPrograms) {
  make_keyed_video(dir.path() / "a.mkv", 4);
  const std::string folder = text_of(out()) + "/";
  const std::string no_time = "（00h00m00s-00h00m00s）";
  struct Case {
    const char* what;
    const char* copy;
    const char* encode;
    const char* player;
    std::string facts_start;
    std::string duration;
    bool player_started;
    std::string box;
    std::set<std::string> written;
  };
  const Case cases[] = {
      {"no converter: no facts, no duration, no piece", "no-such-converter.exe", "no-such-converter.exe",
       "quillan.exe", "音频文件\r\n", "00:00:00", true,
       missing(folder, {"a" + no_time + "_1.mp3", "a" + no_time + "_2.mp3"}), {}},
      {"no player: no preview, the rest as ever", "vornex.exe", "talvik.exe", "no-such-player.exe",
       "视频文件\r\nDuration：00:00:04.00", "00:00:04", false, kSegmentDone,
       {"a（00h00m00s-00h00m02s）_1.mkv", "a（00h00m02s-00h00m04s）_2.mkv"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    empty_out();
    g_converter_copy_name = c.copy;
    g_converter_encode_name = c.encode;
    g_player_name = c.player;
    const Loaded loaded = play(in_dir("a.mkv"));
    EXPECT_TRUE(loaded.facts.starts_with(c.facts_start)) << rt::to_utf8(loaded.facts);
    EXPECT_EQ(loaded.duration, c.duration);
    EXPECT_EQ(g_player_process.valid(), c.player_started);
    expect_box(cut(folder, segments("2")), c.box, kSegmentCaption);
    EXPECT_EQ(names_in(out()), c.written);
  }
}

// A converter that never ends: while PLAY's probe waits for it the window
// goes on handling events, and closing the window ends the probe and PLAY
// with it, so that the program can end.
TEST_F(FaultTest, AHangingProbeKeepsTheWindowAnsweringAndClosingItEndsPlay) {
  // Read by the real converter, a named pipe nobody writes never ends.
  const fs::path fifo = dir.path() / "arriving.mkv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  StandIn sleeping("exec sleep 600");
  struct Case {
    const char* what;
    std::string converter;
  };
  const Case cases[] = {
      {"a converter that sleeps whatever it is given", sleeping.name()},
      {"the real converter on a file that never finishes arriving", "vornex.exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!rt::gui::window_loaded(kMainWindow))
      MainWindowTest::SetUp();
    g_converter_copy_name = c.converter;
    int ticks = 0;
    QTimer ticking;
    QObject::connect(&ticking, &QTimer::timeout, [&] { ++ticks; });
    ticking.start(10);
    // The user gives up and closes the window.
    bool closed = false;
    QTimer::singleShot(1000, [&] {
      closed = true;
      widget_of(MainWindow)->close();
    });
    // Should PLAY go on, the test ends what it waits for.
    bool rescued = false;
    QTimer rescue;
    QObject::connect(&rescue, &QTimer::timeout, [&] {
      rescued = true;
      rt::end_started_process_by_name(c.converter);
      ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    });
    rescue.start(10000);
    play(text_of(fifo));
    rescue.stop();
    EXPECT_TRUE(closed);
    EXPECT_GT(ticks, 10) << "the window did not answer while the probe waited";
    EXPECT_FALSE(rescued) << "PLAY went on after the window was closed";
    EXPECT_FALSE(rt::gui::window_loaded(kMainWindow));
    EXPECT_TRUE(g_player_process.wait_for_end(5000)) << "the player still runs";
    settle();
  }
}

// A converter ended from outside while it writes a piece, as by the system
// or the user: what it wrote is gone, and the piece counts as not written.
// The stand-ins are the real converter, except for the run that the case
// kills: that one writes half of its piece and waits to be ended.
TEST_F(FaultTest, AConverterKilledInTheMiddleOfACut) {
  make_keyed_video(dir.path() / "a.mkv", 4);
  play(in_dir("a.mkv"));
  const std::string folder = text_of(out()) + "/";
  const fs::path pid_file = dir.path() / "killed.pid";
  // The run whose -ss is `start` is the one to kill.
  auto converter = [&](const std::string& start) {
    return std::make_unique<StandIn>("for a; do out=$a; done\n"
                                     "if [ \"$2\" = '" + start + "' ]; then\n"
                                     "  printf half > \"$out\"; echo $$ > '" + pid_file.string() + "'\n"
                                     "  exec sleep 600\n"
                                     "fi\n"
                                     "exec '" MORVALE_FFMPEG "' \"$@\"");
  };
  // Kills each run that has written its half, as soon as it has.
  int killed = 0;
  QTimer killing;
  QObject::connect(&killing, &QTimer::timeout, [&] {
    const std::string pid = bytes_of(pid_file);
    if (pid.empty())
      return;
    fs::remove(pid_file);
    if (::kill(std::stoi(pid), SIGKILL) == 0)
      ++killed;
  });
  killing.start(5);
  struct Case {
    const char* what;
    CutInput input;
    std::string copy_killed, encode_killed;  // the -ss of the run killed; empty: none
    std::string box;
    std::map<std::string, double> written;
  };
  const std::string clip_name = "a（00h00m01s-00h00m03s）";
  const std::string first = "a（00h00m00s-00h00m02s）_1", second = "a（00h00m02s-00h00m04s）_2";
  const Case cases[] = {
      {"a clip's stream copy: the clip re-encoded", clip("00:00:01", "00:00:03"), "1", "", kClipDone,
       {{clip_name + ".mp4", 2.0}}},
      {"a clip's stream copy and its re-encoding: no clip, and the box says so", clip("00:00:01", "00:00:03"), "1",
       "1", missing(folder, {clip_name + ".mp4"}), {}},
      {"segment 2's stream copy: segment 1's kept, both re-encoded", segments("2"), "2", "", kSegmentDone,
       {{first + ".mkv", 2.0}, {first + ".mp4", 2.0}, {second + ".mp4", 2.0}}},
      {"segment 1's stream copy and segment 2's re-encoding: segment 2 named", segments("2"), "0", "2",
       missing(folder, {second + ".mp4"}), {{first + ".mp4", 2.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    empty_out();
    killed = 0;
    const auto copy = converter(c.copy_killed);
    const auto encode = converter(c.encode_killed);
    g_converter_copy_name = copy->name();
    g_converter_encode_name = encode->name();
    expect_box(cut(folder, c.input), c.box, c.input.mode == Mode::clip ? kClipCaption : kSegmentCaption);
    EXPECT_EQ(killed, c.encode_killed.empty() ? 1 : 2);
    expect_written(out(), c.written);
  }
}

// START CUT clicked twice, the second job started while the first runs: both
// finish, each shows its box, and every piece is written once, by whichever
// job comes to it first; the other finds it there.
TEST_F(FaultTest, TwoCutJobsStartedAtOnce) {
  make_keyed_video(dir.path() / "a.mkv", 6);
  play(in_dir("a.mkv"));
  const std::string folder = text_of(out()) + "/";
  const fs::path log = dir.path() / "writes.log";
  // As the real converter does, it refuses an output that is there and
  // otherwise writes it, a moment after it has looked.
  StandIn careful("for a; do out=$a; done\n"
                  "if [ -e \"$out\" ]; then echo \"File '$out' already exists. Exiting.\" >&2; exit 1; fi\n"
                  "sleep 0.3\n"
                  "echo \"${out##*/}\" >> '" + log.string() + "'\n"
                  "printf whole > \"$out\"");
  const std::vector<std::string> pieces = {"a（00h00m00s-00h00m02s）_1.mkv", "a（00h00m02s-00h00m04s）_2.mkv",
                                           "a（00h00m04s-00h00m06s）_3.mkv"};
  struct Case {
    const char* what;
    std::string converter;
  };
  const Case cases[] = {
      {"the real converter", "vornex.exe"},
      {"a converter that takes its time between looking and writing", careful.name()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    empty_out();
    fs::remove(log);
    g_converter_copy_name = c.converter;
    const std::vector<Box> boxes = cut(folder, segments("3"), 2);
    ASSERT_EQ(boxes.size(), 2u);
    for (const Box& box : boxes) {
      EXPECT_EQ(box.text, shown(kSegmentDone));
      EXPECT_EQ(box.caption, qt(kSegmentCaption));
    }
    EXPECT_EQ(names_in(out()), std::set<std::string>(pieces.begin(), pieces.end()));
    if (c.converter == "vornex.exe") {
      for (const std::string& piece : pieces)
        EXPECT_NEAR(probed_seconds(out() / rt::to_utf8(piece)), 2.0, 0.1) << rt::to_utf8(piece);
    } else {
      std::vector<std::string> written;
      for (const std::string& line : lines_of(log))
        written.push_back(rt::from_utf8(line));
      std::sort(written.begin(), written.end());
      EXPECT_EQ(written, pieces) << "a piece was written twice";
    }
  }
}

} // namespace
