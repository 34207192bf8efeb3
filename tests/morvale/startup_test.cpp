// The frame of the program: the start routine and the runtime's end, the
// main window's created and destroyed handlers, and the globals and controls
// shared with other threads.
#include "gui_support.h"

#include "morvale/globals.h"
#include "morvale/startup.h"
#include "morvale/windows.h"
#include "runtime/gui/gui.h"
#include "runtime/process.h"
#include "runtime/text.h"
#include "support/stranger.h"
#include "support/temp_dir.h"

#include <QAbstractSlider>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace test_support;

namespace {

// A program that only waits, under one of the external programs' names.
std::string stand_in(const TempDir& dir, const char* name) {
  // The copy carries the external program's own file name, so the processes started from it look
  // by name like the converter or the player.
  const std::filesystem::path path = dir.path() / name;
  copy_sleep(path);
  return path.string();
}

rt::Child start_child(const std::string& program) {
  rt::Child child = rt::Child::start({.program = program, .args = {"30"}, .cwd = {}, .io = {}});
  // EXPECT and not ASSERT, because googletest's ASSERT macros return without a value and cannot
  // stand in a function that returns one.
  EXPECT_TRUE(child.valid()) << program;
  return child;
}

} // namespace

TEST(StartRoutineTest, RunsUntilTheMainWindowIsClosedAndTheEndReleasesTheGlobals) {
  // Filled beforehand so that the empty text at the end shows a release and not just a text that
  // was never set.
  replace_position_text("00:00:12.4");
  bool seen_open = false;
  // Queued before the start routine blocks; the lambda runs once an event loop turns, so it looks
  // at the program while it is running and then closes the window to let the routine return.
  QTimer::singleShot(0, [&] {
    seen_open = rt::gui::window_loaded(kMainWindow);
    EXPECT_EQ(g_converter_copy_name, "vornex.exe");
    EXPECT_EQ(g_converter_encode_name, "talvik.exe");
    EXPECT_EQ(g_player_name, "quillan.exe");
    widget_of(MainWindow)->close();
  });
  int argc = 1;
  char name[] = "morvale";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(start_routine(argc, argv), 0);
  // Without this a start routine that returned 0 at once, with no window and the lambda never run,
  // would pass.
  EXPECT_TRUE(seen_open);
  EXPECT_FALSE(rt::gui::window_loaded(kMainWindow));

  rt::gui::run_exit_routines();
  EXPECT_EQ(g_converter_copy_name, "");
  EXPECT_EQ(g_converter_encode_name, "");
  EXPECT_EQ(g_player_name, "");
  EXPECT_EQ(copy_position_text(), "");
  EXPECT_FALSE(g_player_process.valid());
  settle();
}

// Every one of each name goes, however many nested waits started them, and
// only a program this process started itself.
TEST_F(MainWindowTest, ClosingEndsEveryStartedProcessOfEachExternalProgram) {
  TempDir dir;
  const std::string copy = stand_in(dir, "vornex.exe");
  const std::string encode = stand_in(dir, "talvik.exe");
  const std::string player = stand_in(dir, "quillan.exe");
  // It runs the very same file as three of the children, so neither name nor path tells it apart;
  // what differs is who started it.
  const Stranger unrelated(copy);
  ASSERT_TRUE(unrelated.started());
  // Three, two and one of the names: ending just the first match of each would leave three of the
  // six running.
  const std::vector<rt::Child> children = {start_child(copy), start_child(copy), start_child(copy),
                                           start_child(encode), start_child(encode), start_child(player)};

  window->close();
  settle();
  EXPECT_FALSE(rt::gui::window_loaded(kMainWindow));

  for (const rt::Child& child : children)
    EXPECT_TRUE(child.wait_for_end(3000)) << child.pid();
  // Looked at after the waits for the children, when the ending has had its time to work.
  EXPECT_TRUE(unrelated.running()) << "a process started elsewhere was ended";
}

TEST_F(MainWindowTest, PropertiesWrittenFromAnotherThreadReachTheWidgets) {
  constexpr int kLast = 400;
  std::atomic<bool> done{false};
  std::atomic<int> wrong_reads{0};
  std::thread writer([&] {
    for (int i = 0; i <= kLast; ++i) {
      set_text(标签_时间, prop::content, "位置 " + rt::int_text(i));
      // The remainder keeps the position within 0 to 100; the last round, 400, leaves 97.
      set_int(滑块条1, prop::slider_position, i % 101);
      set_int(标签3, prop::width, 100 + i % 100);
      if (get_int(单选框_分段, prop::checked) != 1 || get_text(标签_时间, prop::content) != "位置 " + rt::int_text(i))
        ++wrong_reads;
    }
    done = true;
  });
  // The widgets belong to this thread, so it has to keep handling events while the writer runs;
  // joining straight away would stop that and could leave both threads waiting.
  while (!done)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  writer.join();
  settle();

  EXPECT_EQ(wrong_reads, 0);
  const std::string last_text = "位置 " + rt::int_text(kLast);
  // Each last value is read twice, as a property and from the widget, so a value that was stored
  // but not shown is caught.
  EXPECT_EQ(get_text(标签_时间, prop::content), last_text);
  EXPECT_EQ(qobject_cast<QLabel*>(widget_of(标签_时间))->text(), qt(last_text));
  EXPECT_EQ(get_int(滑块条1, prop::slider_position), kLast % 101);
  EXPECT_EQ(qobject_cast<QAbstractSlider*>(widget_of(滑块条1))->value(), kLast % 101);
  EXPECT_EQ(get_int(标签3, prop::width), 100 + kLast % 100);
  EXPECT_EQ(widget_of(标签3)->width(), 100 + kLast % 100);
}

// The player reader replaces the text while the marks copy it.
TEST(PositionTextTest, IsReplacedAndCopiedAsOneStep) {
  // The two texts differ in letter and in length, so a mixture or a cut copy equals neither.
  const std::string a(4000, 'a'), b(3000, 'b');
  std::atomic<bool> done{false};
  std::thread reader_thread([&] {
    for (int i = 0; i < 20000; ++i)
      replace_position_text(i % 2 == 0 ? a : b);
    done = true;
  });
  int torn = 0;
  while (!done) {
    const std::string copy = copy_position_text();
    // An empty copy is allowed because this thread may read before the first replacement.
    if (copy != a && copy != b && !copy.empty())
      ++torn;
  }
  reader_thread.join();
  EXPECT_EQ(torn, 0);
  // The last round is 19999, an odd number, so b is what remains.
  EXPECT_EQ(copy_position_text(), b);
}
