// The built program started for real on an X display: its main window opens
// and closing it ends the program with exit code 0, with or without the
// library beside it (the library is bound only on first use); a signal ends
// it as the closing does; the About window stays above the main window.
#include "runtime/process.h"
#include "support/command_output.h"
#include "support/eventually.h"
#include "support/media.h"
#include "support/processes.h"
#include "support/program_folder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace {

const std::string kProgram = std::string(MORVALE_BIN_DIR) + "/morvale";

using test_support::eventually;
using test_support::output_of;
using test_support::Process;
using test_support::process;
using test_support::processes;

// The program started on the display, and its main window once mapped.
// A test that stops half-way leaves no program behind.
struct Started {
  Started() = default;
  Started(Started&&) = default;
  ~Started() {
    if (child.running()) {
      child.terminate();
      child.wait_for_end(5000);
    }
  }
  rt::Child child;
  std::string window;  // X id, decimal; empty when none was mapped
};

// A visible top-level window of the process whose title matches; its X id.
// Asked again and again rather than with --sync: xdotool gives up at once
// when another program's window vanishes while it looks through the tree.
std::string find_window(const rt::Child& child, const std::string& title_pattern) {
  const std::string search = "xdotool search --all --onlyvisible --pid " + std::to_string(child.pid()) +
                             " --name '" + title_pattern + "' 2>/dev/null | head -n 1";
  std::string window;
  eventually([&] { return !child.running() || !(window = output_of(search)).empty(); }, 30000);
  return window;
}

Started start(const std::string& program, std::vector<std::string> args = {}) {
  // The tests run on the offscreen platform; the program must reach the display.
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  Started started;
  started.child = rt::Child::start({.program = program, .args = std::move(args), .cwd = {}, .io = {}});
  EXPECT_TRUE(started.child.valid());
  if (!started.child.valid())
    return started;
  started.window = find_window(started.child, "^MorvaleV2\\.8$");
  EXPECT_FALSE(started.window.empty()) << "the main window was not mapped";
  EXPECT_TRUE(started.child.running());
  return started;
}

// The exit code once the program has ended; -1, and the program killed, when
// it has not ended after `act` was tried `tries` times, each given a while.
int exit_code_after(const rt::Child& child, const std::function<void()>& act, int tries = 15,
                    int wait_ms = 1000) {
  for (int tried = 0; tried < tries && child.running(); ++tried) {
    act();
    child.wait_for_end(wait_ms);
  }
  EXPECT_FALSE(child.running()) << "the program did not end";
  if (child.running()) {
    child.terminate();
    child.wait_for_end(5000);
    return -1;
  }
  return child.exit_code();
}

// Sent to the window itself: the pointer and the input focus are shared with
// whatever else runs on the display, and its windows may lie on top of ours.
// A key that closes the window can leave xdotool without a window to send
// its release to, and the key held down on the display would then close every
// window that comes after: the release is sent once more, to the display.
void press_key(const std::string& window, const std::string& keys) {
  std::system(("xdotool key --window " + window + " " + keys + " 2>/dev/null").c_str());
  std::system(("xdotool keyup " + keys + " 2>/dev/null").c_str());
}
void type_text(const std::string& window, const std::string& text) {
  std::system(("xdotool type --window " + window + " '" + text + "' 2>/dev/null").c_str());
}
void click(const std::string& window, int x, int y) {
  std::system(("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
               " click --window " + window + " 1 2>/dev/null")
                  .c_str());
}

// One signal is enough: it must not be lost.
int exit_code_after_signal(const rt::Child& child, int signal_number) {
  return exit_code_after(child, [&] { ::kill(child.pid(), signal_number); }, 1, 30000);
}

// Starts the program, waits for its window, closes it with Esc; the exit code.
int open_and_close(const std::string& program) {
  Started started = start(program);
  if (started.window.empty())
    return -1;
  return exit_code_after(started.child, [&] { press_key(started.window, "Escape"); });
}

// The program ends its children without waiting for them, so one may take
// a moment to go after the program has gone; one left running is killed.
void expect_ends(const Process& child, const std::string& what) {
  const auto still_running = [&] {
    const Process now = process(child.pid);
    return now.name == child.name && now.state != 'Z';
  };
  EXPECT_TRUE(eventually([&] { return !still_running(); }, 10000)) << what;
  if (still_running())
    ::kill(child.pid, SIGKILL);
}

// Children of the process with the name that have not ended.
std::vector<Process> running_children(int parent, const std::string& name) {
  return processes([&](const Process& p) { return p.parent == parent && p.name == name; });
}

// Types the file's path into the file box and clicks PLAY until a player of
// the program runs; those players.
std::vector<Process> play(const Started& started, const std::string& path) {
  std::vector<Process> players;
  for (int tries = 0; tries < 3 && players.empty() && started.child.running(); ++tries) {
    click(started.window, 520, 36);  // 编辑框1
    press_key(started.window, "ctrl+a");
    type_text(started.window, path);
    click(started.window, 17, 239);  // 按钮_播放
    eventually([&] { return !(players = running_children(started.child.pid(), "quillan.exe")).empty(); }, 10000);
  }
  return players;
}

// A video made with the real converter, long enough to be playing still
// when the test is done with it.
std::string make_video(const test_support::TempDir& dir) {
  const std::filesystem::path path = dir.path() / "preview.mp4";
  test_support::make_media(path, {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=60", "-c:v", "mpeg4"});
  return path.string();
}

class ProgramTest : public ::testing::Test {
protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
      GTEST_SKIP() << "no X display (DISPLAY is not set)";
  }
};

} // namespace

TEST_F(ProgramTest, MainWindowOpensAndClosingEndsWithZero) {
  EXPECT_EQ(open_and_close(kProgram), 0);
}

// Arguments are not read, not even the toolkit's own options: the window
// keeps its title and still comes up on the display.
TEST_F(ProgramTest, ArgumentsChangeNothing) {
  Started started = start(kProgram, {"-qwindowtitle", "other", "-platform", "offscreen", "-reverse", "some.mp4"});
  ASSERT_FALSE(started.window.empty());
  EXPECT_EQ(exit_code_after(started.child, [&] { press_key(started.window, "Escape"); }), 0);
}

TEST_F(ProgramTest, WithoutTheLibraryTheWindowStillOpensAndClosingEndsWithZero) {
  test_support::TempDir dir;
  const std::filesystem::path copy = dir.path() / "morvale";
  std::filesystem::copy_file(kProgram, copy);
  ASSERT_FALSE(std::filesystem::exists(dir.path() / "libtolvex.so"));
  EXPECT_EQ(open_and_close(copy.string()), 0);
}

// Ended from outside, the program takes the road of a closed window: its
// player ended, its exit routine run, exit code 0.
TEST_F(ProgramTest, TermIntAndHupEndItAsClosingTheWindowDoesWithNoPlayerLeft) {
  test_support::TempDir dir;
  const std::string video = make_video(dir);
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    Started started = start(kProgram);
    ASSERT_FALSE(started.window.empty());
    const std::vector<Process> players = play(started, video);
    EXPECT_FALSE(players.empty()) << "PLAY started no player";
    EXPECT_EQ(exit_code_after_signal(started.child, signal_number), 0);
    for (const Process& player : players)
      expect_ends(player, "player " + std::to_string(player.pid) + " left running");
  }
}

// Under a window manager a click on the blocked main window must not hide
// the modal About window behind it; a signal still ends the program then.
TEST_F(ProgramTest, AboutWindowIsTransientForTheMainWindow) {
  Started started = start(kProgram);
  ASSERT_FALSE(started.window.empty());
  std::string about;
  for (int tries = 0; tries < 3 && about.empty() && started.child.running(); ++tries) {
    click(started.window, 290, 316);  // 图形按钮_打开3
    // The title as the display holds it, in UTF-8: narrow literals here are
    // in the system's code page.
    about = find_window(started.child, "^\xE5\x85\xB3\xE4\xBA\x8E$");
  }
  ASSERT_FALSE(about.empty()) << "the About window did not open";
  char main_id[32];
  std::snprintf(main_id, sizeof main_id, "0x%lx", std::stoul(started.window));
  EXPECT_EQ(output_of("xprop -id " + about + " WM_TRANSIENT_FOR"),
            std::string("WM_TRANSIENT_FOR(WINDOW): window id # ") + main_id);
  EXPECT_EQ(exit_code_after_signal(started.child, SIGTERM), 0);
}

// Closed in the middle of a cut while its player plays, the program ends at
// once with 0 and leaves neither a child running nor a piece half written.
// The converters are the real one for the probes and, for the cut, a stand-in
// that writes half of its piece and goes on for long.
TEST_F(ProgramTest, ClosedWhileACutAndThePlayerRunItEndsAtOnceAndLeavesNothing) {
  test_support::TempDir dir;
  const std::string video = make_video(dir);
  const std::filesystem::path out = dir.path() / "out";
  std::filesystem::create_directory(out);
  const std::string program =
      test_support::program_folder(dir.path(), true,
                     "[ $# -eq 2 ] && exec '" MORVALE_FFMPEG "' \"$@\"\n"
                     "for a; do out=$a; done\nprintf half > \"$out\"\nexec sleep 600");
  Started started = start(program);
  ASSERT_FALSE(started.window.empty());
  EXPECT_FALSE(play(started, video).empty()) << "PLAY started no player";
  click(started.window, 128, 316);  // 编辑框5
  press_key(started.window, "ctrl+a");
  type_text(started.window, out.string() + "/");
  auto cutting = [&] {
    for (const auto& entry : std::filesystem::directory_iterator(out))
      if (test_support::output_of("cat '" + entry.path().string() + "'") == "half")
        return true;
    return false;
  };
  for (int tries = 0; tries < 3 && !cutting() && started.child.running(); ++tries) {
    click(started.window, 489, 296);  // 图形按钮_打开1
    eventually(cutting, 10000);
  }
  ASSERT_TRUE(cutting()) << "no cut began";
  const int pid = started.child.pid();
  const std::vector<Process> children = processes([pid](const Process& p) { return p.parent == pid; });
  EXPECT_GE(children.size(), 2u) << "the player and the converter";

  EXPECT_EQ(exit_code_after(started.child, [&] { press_key(started.window, "Escape"); }), 0);
  for (const Process& child : children)
    expect_ends(child, child.name + " " + std::to_string(child.pid) + " left running");
  for (const auto& entry : std::filesystem::directory_iterator(out))
    ADD_FAILURE() << entry.path() << " was left behind";
}

// Without the library the first call into it, PLAY's duration probe or the
// player reader's position, shows the fatal box, and the other one waits for
// it; once it is closed the program ends with -1 and its player with it.
TEST_F(ProgramTest, WithoutTheLibraryPlayShowsTheFatalBoxAndTheProgramEndsWithMinusOne) {
  test_support::TempDir dir;
  const std::string video = make_video(dir);
  Started started = start(test_support::program_folder(dir.path(), false));
  ASSERT_FALSE(started.window.empty());
  const std::vector<Process> players = play(started, video);
  EXPECT_FALSE(players.empty()) << "PLAY started no player";
  // "错误" as the display holds it, in UTF-8.
  const std::string box = find_window(started.child, "^\xE9\x94\x99\xE8\xAF\xAF$");
  ASSERT_FALSE(box.empty()) << "no fatal box";
  // The first call may come from the player reader, whose position report
  // needs the library too; a box shown for that thread does not get the
  // focus, so the user gives it.
  EXPECT_EQ(exit_code_after(started.child,
                            [&] {
                              std::system(("xdotool windowfocus " + box + " 2>/dev/null").c_str());
                              press_key(box, "Return");
                            }),
            255);
  for (const Process& player : players)
    expect_ends(player, "player " + std::to_string(player.pid) + " left running");
}

// The segment plan asks the library for the duration of a file never played;
// the library's converter, which the program's own list of children does not
// hold, never ends: the file is a named pipe nobody writes. Closing the
// window still ends the program, and that converter with it.
TEST_F(ProgramTest, ClosedWhileTheLibraryProbesForThePlanItEndsWithZeroAndLeavesNoConverter) {
  test_support::TempDir dir;
  const std::filesystem::path never = dir.path() / "never-played.mp4";
  ASSERT_EQ(::mkfifo(never.c_str(), 0600), 0);
  Started started = start(test_support::program_folder(dir.path(), true));
  ASSERT_FALSE(started.window.empty());
  click(started.window, 520, 36);  // 编辑框1
  type_text(started.window, never.string());
  std::vector<Process> probes;
  for (int tries = 0; tries < 3 && probes.empty() && started.child.running(); ++tries) {
    click(started.window, 408, 171);  // 编辑框_分
    press_key(started.window, "ctrl+a");
    type_text(started.window, "3");
    eventually([&] { return !(probes = running_children(started.child.pid(), "vornex.exe")).empty(); }, 10000);
  }
  ASSERT_FALSE(probes.empty()) << "the plan started no probe";

  EXPECT_EQ(exit_code_after(started.child, [&] { press_key(started.window, "Escape"); }), 0);
  for (const Process& probe : probes)
    expect_ends(probe, "the probe's converter " + std::to_string(probe.pid) + " was left running");
}
