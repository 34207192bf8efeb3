// The preview player link: what the reader makes of the player's output, the
// slave commands, the player's command line, and the real player drawing
// into the picture box of the real main window on the X display.
#include "gui_support.h"
#include "job_support.h"
#include "user_support.h"

#include "morvale/globals.h"
#include "morvale/player_link.h"
#include "morvale/tolvex_binding.h"
#include "morvale/windows.h"
#include "runtime/gui/gui.h"
#include "runtime/process.h"
#include "runtime/program.h"
#include "runtime/text.h"
#include "support/media.h"
#include "support/temp_dir.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace test_support;

namespace {

// Everything that waits in the player command pipe, without waiting.
std::string drain_commands() {
  std::string bytes;
  char buffer[256];
  // Each read is made only once bytes are known to wait, which is what keeps an empty pipe from
  // holding the test up. One read brings at most 256 bytes, so longer output takes several rounds.
  while (rt::bytes_waiting(player_pipe_end(g_player_in_read)) > 0) {
    const long n = rt::read_some(player_pipe_end(g_player_in_read), buffer, sizeof buffer);
    // This also keeps a negative result from being cast to a huge length below.
    if (n <= 0)
      break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

// Each test starts with the main window up, both player pipes made and no command waiting, and may
// start a player that TearDown ends.
class PlayerLinkTest : public MainWindowTest {
protected:
  void SetUp() override {
    record_program_names();
    MainWindowTest::SetUp();
    // The reader makes the pipes as its first step.
    ASSERT_TRUE(wait_until([] { return player_pipe_end(g_player_in_write) >= 0 && player_pipe_end(g_player_out_write) >= 0; }, 5000));
    // The tests compare the waiting commands as a whole, so anything written before the test body
    // would spoil them.
    drain_commands();
  }
  void TearDown() override {
    // The player goes first because it may still be drawing into a box of the window that the next
    // step takes down.
    end_player();
    MainWindowTest::TearDown();
  }
};

TEST_F(PlayerLinkTest, ReaderTurnsEachChunkIntoThePositionAndTheSlider) {
  struct Case {
    const char* what;
    std::string chunk;
    const char* position;  // nullptr: left as it was
    int slider;            // the slider's position afterwards; it starts at 7
  };
  // Times come out as hours, minutes and seconds without trailing zeros: 83.45 becomes 00:01:23.45
  // and 61.0 becomes 00:01:01. "A:" counts even with no number after it and gives zero, while "V:"
  // counts only at the start of the chunk or right after a line end. A percent answer cut off
  // before its line end sets the slider to 0.
  const Case cases[] = {
      {"video status line", "A:  12.4 V:  12.4 A-V:  0.000 ct:  0.000   0/  0", "00:00:12.4", 7},
      {"the first of two status lines counts", "A:   3.0 V:   3.0 \rA:   4.0 V:   4.0 ", "00:00:03", 7},
      {"audio status line", "A:   1.2 (01.1) of 5.0 (05.0)  0.3%", "00:00:01.2", 7},
      {"a number right after A:", "A:83.45 (01:23.4) of 100", "00:01:23.45", 7},
      {"A: ends the chunk", "\rA:", "00:00:00", 7},
      {"status without sound: V: starts the chunk", "V:   3.8   0/  0 ??% ??% ??,?% 0 0 \x1b[J", "00:00:03.8", 7},
      {"status without sound after a line end", "Starting playback...\n\rV:  61.0   0/  0", "00:01:01", 7},
      {"V: inside a word is not a status line", "VO: [x11] 1280x720 => 300x200 xV: 5", nullptr, 7},
      {"a small a is not a status line", "a: 5.0 v: 5.0", nullptr, 7},
      {"a zero byte ends the chunk's text", std::string("A: \0 9.0 V: 9.0", 15), "00:00:00", 7},
      {"percent answer", "\r\nANS_PERCENT_POSITION=37\r\n", nullptr, 37},
      {"percent answer and a status line", "\r\nANS_PERCENT_POSITION=62\r\nA:  30.0 V:  30.0 ", "00:00:30", 62},
      {"percent answer without its line end", "\r\nANS_PERCENT_POSITION=62", nullptr, 0},
      {"percent answer not at the start of the read", "x\r\nANS_PERCENT_POSITION=62\r\n", nullptr, 7},
      {"messages only", "Playing a.mp4.\nlibavformat file format detected.\n", nullptr, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both the stored text and the label get a marker, so a row with nullptr shows that neither
    // was written. The slider's 7 differs from the 0 of the unfinished percent answer for the same
    // reason.
    replace_position_text("before");
    set_text(标签_时间, prop::content, "before");
    set_int(滑块条1, prop::slider_position, 7);
    char buffer[1024] = {};
    // Copied by length because one row holds a zero byte inside its text. The rest of the buffer
    // stays zero, and the reader gets the full buffer size, so it must find the end of the text
    // itself.
    std::memcpy(buffer, c.chunk.data(), c.chunk.size());
    take_player_output(buffer, sizeof buffer);
    const std::string expected = c.position != nullptr ? c.position : "before";
    EXPECT_EQ(copy_position_text(), expected);
    EXPECT_EQ(get_text(标签_时间, prop::content), expected);
    EXPECT_EQ(get_int(滑块条1, prop::slider_position), c.slider);
  }
}

TEST_F(PlayerLinkTest, ReaderThreadReadsWhatAnyPlayerWritesIntoTheOutputPipe) {
  // The test writes where a player would, with no player started. The result 18 is the full length
  // of the line, so the reader gets it whole.
  ASSERT_EQ(rt::write_nonblocking(player_pipe_end(g_player_out_write), "A:   5.5 V:   5.5 "), 18);
  EXPECT_TRUE(wait_until([] { return get_text(标签_时间, prop::content) == "00:00:05.5"; }, 5000));
  EXPECT_EQ(copy_position_text(), "00:00:05.5");
}

TEST_F(PlayerLinkTest, SlaveCommandsGoIntoTheCommandPipe) {
  set_text(编辑框1, prop::content, "/media/a.mp4");
  set_int(滑块条1, prop::slider_position, 37);
  slider_seek();
  // The slider's position goes out unchanged as the first number, and the line end closes the
  // command.
  EXPECT_EQ(drain_commands(), "seek 37 1\n");
  pause_toggle();
  pause_toggle();
  EXPECT_EQ(drain_commands(), "p\np\n");

  // Nothing loaded: no seek, but pause still writes.
  set_text(编辑框1, prop::content, "");
  slider_seek();
  pause_toggle();
  EXPECT_EQ(drain_commands(), "p\n");
}

TEST_F(PlayerLinkTest, CommandsThatNoPlayerReadsNeverBlockAndNeverArriveHalf) {
  // Far more than the pipe holds.
  for (int i = 0; i < 40000; ++i)
    pause_toggle();
  // The loop wrote 40000 commands of two bytes, 80000 in all, with nobody reading. A write that
  // waited for room would have hung before this line, so commands that find the pipe full have to
  // be dropped.
  const std::string waiting = drain_commands();
  EXPECT_GT(waiting.size(), 0u);
  // Each command is "p" and a line end, so an odd count would mean a split one, and "pp" a lost
  // line end.
  EXPECT_EQ(waiting.size() % 2, 0u);
  EXPECT_EQ(waiting.find("pp"), std::string::npos);
}

TEST_F(PlayerLinkTest, PlayerCommandLine) {
  const std::string path = "/media/My Films/\"一\" -x.mp4";
  const PlayerCommand command = player_command(path, 4194311);
  const std::string program = rt::program_folder() + "/quillan.exe";
  // The text form puts the path between quotes just as it is, with its own quotes and spaces. The
  // argument list carries the same path as one element without any quoting.
  EXPECT_EQ(command.command_line, program + " -slave -wid 4194311 \"" + path + "\"");
  EXPECT_EQ(command.program, program);
  // Three options, "--" and the path make five at least; the checks below index from both ends and
  // need them. Further options may stand between.
  ASSERT_GE(command.args.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(command.args.begin(), command.args.begin() + 3),
            (std::vector<std::string>{"-slave", "-wid", "4194311"}));
  // The path comes last, after the end of the options.
  EXPECT_EQ(command.args[command.args.size() - 2], "--");
  EXPECT_EQ(command.args.back(), path);
}

TEST_F(PlayerLinkTest, PlayWithAnEmptyPathDoesNothing) {
  set_text(编辑框1, prop::content, "");
  set_text(编辑框6, prop::content, "kept");
  play_file();
  EXPECT_FALSE(g_player_process.valid());
  EXPECT_EQ(get_text(编辑框6, prop::content), "kept");
}

// ---- the real player on the X display ----------------------------------------

class RealPlayerTest : public PlayerLinkTest {
protected:
  // A skip returns before the window is set up, yet GoogleTest still calls TearDown, so the calls
  // there must cope with a SetUp that did not run.
  void SetUp() override {
    if (QGuiApplication::platformName() != "xcb")
      GTEST_SKIP() << "the player needs an X display";
    PlayerLinkTest::SetUp();
  }

  // Taken from the label and not from the player, so a check on it covers the pipe, the reader
  // thread and the time format together.
  static double position() { return texe_S(get_text(标签_时间, prop::content)); }

  // Destroyed only after TearDown, when the player that reads a file in it has been ended.
  TempDir dir;
};

TEST_F(RealPlayerTest, PlayShowsFactsDurationAndTheWholeFrameAndFollowsPlayback) {
  // Red on the left half, blue on the right: a frame drawn unscaled would
  // show only red in the box.
  const std::filesystem::path file = dir.path() / "wide.mp4";
  make_media(file, {"-f", "lavfi", "-i",
                    "color=c=red:s=1280x720:r=25:d=20,drawbox=x=640:y=0:w=640:h=720:color=blue:t=fill",
                    "-f", "lavfi", "-i", "sine=sample_rate=44100:duration=20", "-ac", "2", "-c:v", "libx264",
                    "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
  // Values that differ from the reset ones, so the checks below can tell that play_path cleared
  // them.
  set_int(滑块条1, prop::slider_position, 40);
  set_text(编辑框_开始时间, prop::content, "00:00:01");
  set_text(编辑框_结束时间, prop::content, "00:00:02");
  play_path(rt::from_utf8(file.string()));

  EXPECT_TRUE(get_text(编辑框6, prop::content).starts_with("视频文件\r\nDuration：00:00:20.00\r\n"));
  EXPECT_EQ(get_text(标签_进行时间, prop::content), "00:00:20");
  EXPECT_EQ(g_duration.load(), 20.0);
  EXPECT_EQ(get_int(滑块条1, prop::slider_position), 0);
  EXPECT_EQ(get_int(标签3, prop::left), 12);
  EXPECT_EQ(get_int(标签3, prop::width), 287);
  EXPECT_EQ(get_text(编辑框_开始时间, prop::content), "");
  EXPECT_EQ(get_text(编辑框_结束时间, prop::content), "");
  ASSERT_TRUE(g_player_process.running());

  ASSERT_TRUE(wait_until([] { return position() > 0.5; }, 15000)) << "the position did not move";

  QWidget* box = widget_of(图片框1);
  ASSERT_NE(box, nullptr);
  // Grabbed from the screen by window id: another process draws the picture, so rendering the
  // widget through Qt would not contain it.
  const QImage frame = box->screen()->grabWindow(box->winId()).toImage();
  ASSERT_EQ(frame.size(), QSize(300, 200));
  // Both points lie far from the colour edge at x 150. At mid-height they hit the picture even
  // with its shape kept: 1280x720 fitted to 300 wide is about 169 high, leaving bars of some 15
  // pixels above and below.
  const QColor left = frame.pixelColor(40, 100);
  const QColor right = frame.pixelColor(260, 100);
  EXPECT_GT(left.red(), 150) << "left half " << left.name().toStdString();
  EXPECT_LT(left.blue(), 100) << "left half " << left.name().toStdString();
  EXPECT_GT(right.blue(), 150) << "right half " << right.name().toStdString();
  EXPECT_LT(right.red(), 100) << "right half " << right.name().toStdString();

  // A seek to 50 percent: playback alone would not get there this soon.
  const double before_seek = position();
  // Half of 20 seconds is 10. From below 5 the target is under 12, which the seek and a little
  // playback reach, while 6 seconds of playback alone gain less than the 7 asked for.
  ASSERT_LT(before_seek, 5.0);
  set_int(滑块条1, prop::slider_position, 50);
  slider_seek();
  EXPECT_TRUE(wait_until([&] { return position() >= before_seek + 7.0; }, 6000)) << position();
  EXPECT_LT(position(), 15.0);

  pause_toggle();
  // Paused once the position holds still for a second; status lines the
  // player wrote before it read "p" may still be on their way.
  double paused_at = position();
  EXPECT_TRUE(wait_until(
      [&] {
        // Each try takes a second of its own and compares two samples; the last one stays in
        // paused_at for the checks after it.
        const double before = position();
        QTest::qWait(1000);
        paused_at = position();
        return paused_at == before;
      },
      10000))
      << "still moving after p";
  QTest::qWait(1500);
  EXPECT_EQ(position(), paused_at) << "still moving after p";
  pause_toggle();
  EXPECT_TRUE(wait_until([&] { return position() > paused_at + 0.5; }, 5000)) << "a second p did not resume";
}

TEST_F(RealPlayerTest, AnMp3ShowsAMovingPosition) {
  const std::filesystem::path file = dir.path() / "a.mp3";
  make_mp3(file, 10);
  play_path(rt::from_utf8(file.string()));
  EXPECT_TRUE(get_text(编辑框6, prop::content).starts_with("音频文件\r\n"));
  EXPECT_TRUE(wait_until([] { return position() > 1.0; }, 15000)) << get_text(标签_时间, prop::content);
}

TEST_F(RealPlayerTest, ASecondPlayEndsTheFirstPlayer) {
  const std::filesystem::path file = dir.path() / "a.mp4";
  make_video(file, 10);
  play_path(rt::from_utf8(file.string()));
  // Copied before the second play, which puts the new player into the global; the old one can then
  // be followed only through this copy.
  const rt::Child first = g_player_process;
  ASSERT_TRUE(first.running());
  play_path(rt::from_utf8(file.string()));
  EXPECT_TRUE(first.wait_for_end(5000)) << "the first player still runs";
  EXPECT_TRUE(g_player_process.running());
  EXPECT_NE(g_player_process.pid(), first.pid());
}

TEST_F(RealPlayerTest, MissingPlayerLeavesTheProbesAndTheResetToPlay) {
  const std::filesystem::path file = dir.path() / "a.mp4";
  make_video(file, 3);
  g_player_name = "no-such-player.exe";
  set_text(编辑框_开始时间, prop::content, "00:00:01");
  play_path(rt::from_utf8(file.string()));
  EXPECT_FALSE(g_player_process.valid());
  EXPECT_TRUE(get_text(编辑框6, prop::content).starts_with("视频文件\r\n"));
  EXPECT_EQ(get_text(标签_进行时间, prop::content), "00:00:03");
  EXPECT_EQ(get_text(编辑框_开始时间, prop::content), "");
  // Commands wait in the pipe for the next player.
  pause_toggle();
  // The program holds the read end of the pipe itself, so the write succeeds with no player there.
  EXPECT_EQ(drain_commands(), "p\n");
}

} // namespace
