#pragma once
// A run of the built program on an X server of the test's own, and what a
// person does with its main window: where its controls are, typing, clicking,
// reading edit boxes back, waiting for its windows, its boxes and its children.
#include "e2e/desktop.h"

#include "runtime/process.h"
#include "support/command_output.h"
#include "support/eventually.h"
#include "support/processes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

// Where the controls are in the main window's client area; children of a
// shape box are placed relative to it.
constexpr Point kFileBox{520, 36};            // 编辑框1
constexpr Point kOpenFileButton{343, 36};     // 图形按钮_打开
constexpr Point kFactsBox{484, 103};          // 编辑框6 in 外形框1
constexpr Point kSegmentRadio{330, 171};      // 单选框_分段 in 外形框2
constexpr Point kCountBox{398, 171};          // 编辑框_分 in 外形框2, left of its arrows
constexpr Point kClipRadio{330, 205};         // 单选框_分割 in 外形框2
constexpr Point kStartBox{548, 204};          // 编辑框_开始时间 in 外形框2
constexpr Point kEndBox{547, 236};            // 编辑框_结束时间 in 外形框2
constexpr Point kPlayButton{17, 239};         // 按钮_播放
constexpr Point kPauseButton{45, 239};        // 按钮_播放1
constexpr Point kStartMarkButton{84, 239};    // 按钮_剪辑时间1 "{"
constexpr Point kEndMarkButton{128, 239};     // 按钮_剪辑时间2 "}"
constexpr Point kSliderStart{6, 284};         // 滑块条1's handle at its first position
constexpr Point kSliderMiddle{156, 284};      // 滑块条1 half way
constexpr Point kFolderBox{128, 316};         // 编辑框5
constexpr Point kFolderButton{232, 316};      // 图形按钮_打开2
constexpr Point kCutButton{489, 296};         // 图形按钮_打开1 in 外形框3
constexpr Rect kPreview{5, 24, 300, 200};     // 图片框1
constexpr Rect kLengthLabel{173, 222, 131, 16};  // 标签_进行时间
constexpr Rect kTimeLabel{173, 237, 131, 24};    // 标签_时间
constexpr Rect kStartMark{72, 227, 24, 24};      // 按钮_剪辑时间1
constexpr Rect kRangeBar{9, 257, 292, 10};       // 标签2 with 标签3 on it
constexpr Rect kPlanLabel{512, 162, 138, 24};    // 标签4
constexpr Rect kProgressBar{48, 328, 608, 24};   // 多功能条1
constexpr Rect kWholeWindow{0, 0, 677, 381};

// Window titles as the X server holds them.
inline const std::string kMainTitle = "MorvaleV2.8";
inline const std::string kFolderDialogTitle = utf8(u8"打开文件夹             ");
inline const std::string kFileDialogTitle = utf8(u8"加载视频或音频文件");
inline const std::string kClipDoneTitle = utf8(u8"完了信息           ");
inline const std::string kSegmentsDoneTitle = utf8(u8"信息：");

// Generous bounds: under a full parallel test run everything is slow.
constexpr int kWindowWait = 20000;
constexpr int kCutWait = 120000;

inline std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

inline bool is_converter_or_player(const test_support::Process& p) {
  return p.name == "quillan.exe" || p.name == "vornex.exe" || p.name == "talvik.exe";
}

// The X server up before each test, the program and whatever it started
// gone after it.
class Session : public ::testing::Test {
protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
      GTEST_SKIP() << "no X display (DISPLAY is not set)";
    x_.emplace();
    ASSERT_TRUE(x_->ready()) << "Xvfb did not start";
  }

  void TearDown() override {
    if (!program_.valid() || !program_.running())
      return;
    // A failed run ends its program and whatever that started.
    for (const test_support::Process& p : children())
      ::kill(p.pid, SIGKILL);
    program_.terminate();
    program_.wait_for_end(5000);
  }

  // Starts the program and waits until its main window has been drawn.
  void start(const std::string& program) {
    // The tests run on the offscreen platform; the program must reach the display.
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    program_ = rt::Child::start({.program = program, .args = {}, .cwd = {}, .io = {}});
    ASSERT_TRUE(program_.valid());
    window_ = window_of_program(kMainTitle);
    ASSERT_FALSE(window_.empty()) << "the main window was not mapped";
    ASSERT_TRUE(settles(kWholeWindow));
  }

  std::vector<test_support::Process> children() const {
    const int pid = program_.pid();
    return test_support::processes([pid](const test_support::Process& p) { return p.parent == pid; });
  }
  std::vector<int> children_named(const std::string& name) const {
    std::vector<int> pids;
    for (const test_support::Process& p : children())
      if (p.name == name)
        pids.push_back(p.pid);
    return pids;
  }

  Picture look() const { return look_at(window_); }

  // Whether the part of the window shows something else than in `before` within the time.
  bool changes_from(const Picture& before, Rect part, int timeout_ms = kWindowWait) const {
    return test_support::eventually([&] { return look().part(part) != before.part(part); }, timeout_ms);
  }
  bool changes(Rect part, int timeout_ms = kWindowWait) const { return changes_from(look(), part, timeout_ms); }
  // Whether the part of the window comes to rest: the same in two looks some time apart.
  static bool settles_in(const std::string& window, Rect part) {
    std::vector<unsigned char> last = look_at(window).part(part);
    return test_support::eventually(
        [&] {
          std::vector<unsigned char> now = look_at(window).part(part);
          const bool same = now == last;
          last = std::move(now);
          return same;
        },
        kWindowWait, 500);
  }
  bool settles(Rect part) const { return settles_in(window_, part); }

  std::string window_of_program(const std::string& title, int timeout_ms = kWindowWait) const {
    std::string window;
    test_support::eventually(
        [&] { return !(window = window_titled(program_.pid(), title)).empty() || !program_.running(); }, timeout_ms);
    return window;
  }
  bool gone(const std::string& title) const {
    return test_support::eventually([&] { return window_titled(program_.pid(), title).empty(); }, kWindowWait);
  }

  // Clicks the control until the window with the title is shown; its id.
  std::string open_by_click(Point control, const std::string& title) {
    std::string window;
    for (int tries = 0; tries < 3 && window.empty() && program_.running(); ++tries) {
      click(window_, control);
      window = window_of_program(title, 5000);
    }
    return window;
  }

  void replace_text(Point box, const std::string& text) {
    click(window_, box);
    press_keys(window_, "ctrl+a BackSpace");
    type_text(window_, text);
  }
  std::string text_of(Point box) const { return copied_text(window_, box); }
  bool empty_box(Point box) const { return copied_text(window_, box, 1).empty(); }

  // Waits for the program's box with the title; its id, empty when none came.
  std::string box_titled(const std::string& title, int timeout_ms = kCutWait) const {
    return window_of_program(title, timeout_ms);
  }
  // Presses its button by Enter until it has gone; another box of the same
  // title may stay.
  void close_box(const std::string& box, const std::string& title) const {
    const auto shown = [&] {
      const std::vector<std::string> boxes = windows_titled(program_.pid(), title);
      return std::find(boxes.begin(), boxes.end(), box) != boxes.end();
    };
    for (int tries = 0; tries < 3 && shown(); ++tries) {
      press_keys(box, "Return");
      test_support::eventually([&] { return !shown(); }, 5000);
    }
    ASSERT_FALSE(shown()) << "the box " << title << " did not close";
  }

  // Waits for a player other than the ones given; exactly one runs then.
  void expect_new_player(const std::vector<int>& old) {
    std::vector<int> players;
    test_support::eventually(
        [&] {
          players = children_named("quillan.exe");
          return players.size() == 1 && (old.empty() || players[0] != old[0]);
        },
        kWindowWait);
    ASSERT_EQ(players.size(), 1u) << "players running: " << players.size();
    ASSERT_TRUE(old.empty() || players[0] != old[0]) << "the old player plays on";
  }

  // Types a path into the file box and presses PLAY.
  void play_typed(const fs::path& path) {
    const std::vector<int> old = children_named("quillan.exe");
    replace_text(kFileBox, path.string());
    click(window_, kPlayButton);
    ASSERT_NO_FATAL_FAILURE(expect_new_player(old));
    EXPECT_EQ(text_of(kFileBox), path.string());
  }

  // First made, last gone: everything else lives on its display.
  std::optional<XServer> x_;
  test_support::TempDir dir_;
  rt::Child program_;
  std::string window_;
};

} // namespace e2e
