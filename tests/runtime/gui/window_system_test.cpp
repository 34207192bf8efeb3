// What the X server learns about the windows: an owned window and a box
// name their owner in WM_TRANSIENT_FOR, which keeps them above it under a
// window manager. Run on the real display, read back with xprop.
#include "support.h"
#include "support/command_output.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

using namespace rt::gui;
using gui_test::settle;
using gui_test::wait_for;
using gui_test::when_modal;
using gui_test::widget_of;

constexpr int kOwner = 601;
constexpr int kOwned = 602;

WindowTemplate plain_window(int id, const char* title) {
  WindowTemplate w;
  w.id = id;
  w.title = title;
  w.width = 240;
  w.height = 120;
  return w;
}

// The window WM_TRANSIENT_FOR names, 0 when it has none.
unsigned long transient_for(WId window) {
  // Requests still in Qt's buffer would not have reached the server yet.
  QGuiApplication::sync();
  const std::string line = test_support::output_of(
      "xprop -id " + std::to_string(window) + " WM_TRANSIENT_FOR 2>/dev/null");
  const std::string marker = "window id # ";
  const std::size_t at = line.find(marker);
  return at == std::string::npos ? 0 : std::strtoul(line.c_str() + at + marker.size(), nullptr, 16);
}

// Makes the window the active one as a click on it would.
bool activate(QWidget* window) {
  window->activateWindow();
  return wait_for([window] { return QApplication::activeWindow() == window; });
}

// The box that comes up next: where it is transient for, then closed.
unsigned long box_transient_for(const std::function<void()>& show_box) {
  unsigned long seen = 0;
  when_modal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (box == nullptr)
      return false;
    seen = transient_for(box->winId());
    box->button(QMessageBox::Ok)->click();
    return true;
  });
  show_box();
  return seen;
}

class WindowSystem : public testing::Test {
protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
      GTEST_SKIP() << "no X display (DISPLAY is not set)";
    ASSERT_TRUE(load_window(plain_window(kOwner, "主窗口")));
    owner = widget_of({kOwner, 0});
    ASSERT_NE(owner, nullptr);
    ASSERT_TRUE(activate(owner));
  }
  void TearDown() override {
    destroy_window(kOwned);
    destroy_window(kOwner);
    settle();
  }
  QWidget* owner = nullptr;
};

TEST_F(WindowSystem, OwnedWindowAndBoxesStayAboveTheirOwner) {
  EXPECT_EQ(transient_for(owner->winId()), 0u) << "a window of its own is transient for none";

  EXPECT_EQ(box_transient_for([] { message_box("请添加文件         "); }), owner->winId())
      << "a box over the active window";

  unsigned long owned_for = 0, box_over_owned_for = 0;
  WId owned_id = 0;
  when_modal([&](QWidget* owned) {
    if (owned != widget_of({kOwned, 0}))
      return false;
    owned_id = owned->winId();
    owned_for = transient_for(owned_id);
    if (activate(owned))
      box_over_owned_for = box_transient_for([] { message_box("完成！"); });
    owned->close();
    return true;
  });
  EXPECT_TRUE(load_window(plain_window(kOwned, "关于"), true, kOwner));
  EXPECT_EQ(owned_for, owner->winId()) << "a modal window loaded with its owner";
  EXPECT_NE(owned_id, 0u);
  EXPECT_EQ(box_over_owned_for, owned_id) << "a box over the active owned window";
}

} // namespace
