// The built program started for real on an X display: its main window opens
// and closing it ends the program with exit code 0, with or without the
// library beside it (the library is bound only on first use).
#include "runtime/process.h"
#include "support/command_output.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

const std::string kProgram = std::string(MORVALE_BIN_DIR) + "/morvale";

using test_support::output_of;

// Starts the program, waits for its window, closes it with Esc; the exit code.
int open_and_close(const std::string& program) {
  // The tests run on the offscreen platform; the program must reach the display.
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  rt::Child child = rt::Child::start({.program = program, .args = {}, .cwd = {}, .io = {}});
  EXPECT_TRUE(child.valid());
  if (!child.valid())
    return -1;
  // Its own window: other programs may show one of the same title meanwhile.
  // Asked again and again rather than with --sync: xdotool gives up at once
  // when another program's window vanishes while it looks through the tree.
  const std::string search = "xdotool search --all --onlyvisible --pid " + std::to_string(child.pid()) +
                             " --name '^MorvaleV2\\.8$' 2>/dev/null | head -n 1";
  std::string window;
  for (int tries = 0; tries < 300 && window.empty() && child.running(); ++tries) {
    window = output_of(search);
    if (window.empty())
      ::usleep(100 * 1000);
  }
  EXPECT_FALSE(window.empty()) << "the main window was not mapped";
  EXPECT_TRUE(child.running());
  if (window.empty()) {
    child.terminate();
    child.wait_for_end(5000);
    return -1;
  }
  // Sent to the window itself: the input focus is shared with whatever else
  // runs on the display. Sent again while the program runs, for the same
  // reason as above.
  for (int tries = 0; tries < 15 && child.running(); ++tries) {
    std::system(("xdotool key --window " + window + " Escape 2>/dev/null").c_str());
    child.wait_for_end(1000);
  }
  EXPECT_FALSE(child.running()) << "the program did not end after its window was closed";
  if (child.running()) {
    child.terminate();
    child.wait_for_end(5000);
    return -1;
  }
  return child.exit_code();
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

TEST_F(ProgramTest, WithoutTheLibraryTheWindowStillOpensAndClosingEndsWithZero) {
  test_support::TempDir dir;
  const std::filesystem::path copy = dir.path() / "morvale";
  std::filesystem::copy_file(kProgram, copy);
  ASSERT_FALSE(std::filesystem::exists(dir.path() / "libtolvex.so"));
  EXPECT_EQ(open_and_close(copy.string()), 0);
}
