// "{" and "}": the playback position into the time boxes and the marked part
// onto the range bar, on the real main window.
#include "gui_support.h"

#include "morvale/globals.h"
#include "morvale/selection_marks.h"
#include "morvale/windows.h"
#include "runtime/gui/gui.h"

#include <QAbstractButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <string>

using namespace test_support;

namespace {

// Each test begins with a path in the file box, without which the marks do nothing, and with the
// bar at its reset left of 12 and width of 287.
class SelectionMarksTest : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    set_text(编辑框1, prop::content, "/media/a.mp4");
    reset_selection();
  }
};

TEST_F(SelectionMarksTest, BarArithmetic) {
  enum Mark { start, end };
  struct Step {
    Mark mark;
    int position;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;  // from the selection reset
    int left;
    int width;
  };
  // The numbers fit 292 pixels starting at 6. A start at 33 lies 96.36 in: left is 6 + 96 = 102,
  // and the width 292 - 96.36 is cut to 195. An end measures from the current left: 75 gives 6 +
  // 219 - 152 = 73, and 40 gives -29, which stays negative.
  const Case cases[] = {
      {"start at 50", {{start, 50}}, 152, 146},
      {"end at 75 after a start at 50", {{start, 50}, {end, 75}}, 152, 73},
      {"start at 33", {{start, 33}}, 102, 195},
      {"start at 1", {{start, 1}}, 8, 289},
      {"start at the maximum", {{start, 100}}, 298, 0},
      {"start right after the reset", {{start, 0}}, 6, 292},
      {"end left of the start", {{start, 50}, {end, 40}}, 152, -29},
      {"end before any start measures from the reset left", {{end, 50}}, 12, 140},
      {"a second start at the same place writes the same", {{start, 33}, {end, 90}, {start, 33}}, 102, 195},
      {"a start after an end runs to the right end again", {{end, 90}, {start, 20}}, 64, 233},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An end measures from the left that is there, so one row's start would otherwise shift the
    // next.
    reset_selection();
    for (const Step& step : c.steps) {
      set_int(滑块条1, prop::slider_position, step.position);
      step.mark == start ? take_start() : take_end();
    }
    EXPECT_EQ(get_int(标签3, prop::left), c.left);
    EXPECT_EQ(get_int(标签3, prop::width), c.width);
  }
}

TEST_F(SelectionMarksTest, TimeBoxesGetThePositionTextAsItStands) {
  replace_position_text("00:01:23.45");
  take_start();
  EXPECT_EQ(get_text(编辑框_开始时间, prop::content), "00:01:23.45");
  EXPECT_EQ(get_text(编辑框_结束时间, prop::content), "");
  replace_position_text("00:02:00");
  take_end();
  EXPECT_EQ(get_text(编辑框_开始时间, prop::content), "00:01:23.45");
  EXPECT_EQ(get_text(编辑框_结束时间, prop::content), "00:02:00");
  // Before the player's first report the box is emptied.
  replace_position_text("");
  // The empty text must replace the 00:01:23.45 still in the box.
  take_start();
  EXPECT_EQ(get_text(编辑框_开始时间, prop::content), "");
}

TEST_F(SelectionMarksTest, NothingLoadedNothingChanges) {
  set_text(编辑框1, prop::content, "");
  replace_position_text("00:00:05");
  set_int(滑块条1, prop::slider_position, 50);
  take_start();
  take_end();
  EXPECT_EQ(get_text(编辑框_开始时间, prop::content), "");
  EXPECT_EQ(get_text(编辑框_结束时间, prop::content), "");
  // Still the reset values; a start taken at 50 would have moved the left to 152.
  EXPECT_EQ(get_int(标签3, prop::left), 12);
  EXPECT_EQ(get_int(标签3, prop::width), 287);
}

TEST_F(SelectionMarksTest, TheButtonsAreBoundAndWorkInClipMode) {
  replace_position_text("00:00:07");
  set_int(滑块条1, prop::slider_position, 50);
  // Without a point the click would land on the widget's centre, which a radio button ignores when
  // it lies outside its mark and text.
  QTest::mouseClick(widget_of(单选框_分割), Qt::LeftButton, Qt::NoModifier, QPoint(8, 10));
  settle();
  QTest::mouseClick(widget_of(按钮_剪辑时间1), Qt::LeftButton);
  settle();
  EXPECT_EQ(get_text(编辑框_开始时间, prop::content), "00:00:07");
  EXPECT_EQ(get_int(标签3, prop::left), 152);
  QTest::mouseClick(widget_of(按钮_剪辑时间2), Qt::LeftButton);
  settle();
  EXPECT_EQ(get_text(编辑框_结束时间, prop::content), "00:00:07");
  // Both marks were taken at 50, so the end falls on the start: 6 + 146 - 152 = 0.
  EXPECT_EQ(get_int(标签3, prop::width), 0);
}

TEST_F(SelectionMarksTest, ASliderWithoutRangeGivesAnEmptyBarRatherThanGarbage) {
  set_int(滑块条1, prop::slider_maximum, 0);
  set_int(滑块条1, prop::slider_position, 5);
  // With a maximum of 0 the position has no share of the range to turn into pixels, so both values
  // are expected to be a plain 0.
  take_start();
  EXPECT_EQ(get_int(标签3, prop::left), 0);
  EXPECT_EQ(get_int(标签3, prop::width), 0);
  // Put back to the maximum that the pixel values in the other tests rest on.
  set_int(滑块条1, prop::slider_maximum, 100);
}

} // namespace
