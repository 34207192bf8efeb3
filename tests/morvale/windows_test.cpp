// The two windows as their templates make them: every control at its place,
// in its initial state, in its colours; the window's own behaviour.
#include "gui_support.h"

#include "morvale/windows.h"
#include "runtime/gui/gui.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVariant>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <string>

using namespace test_support;
using rt::gui::Control;

namespace {

// One expected control, with its place given twice: relative to its parent, as the properties
// report it, and in the window, as the user sees it. For a control inside a frame the two differ
// by the frame's corner: 编辑框_分 at (72, 7) in 外形框2 at (312, 152) lies at (384, 159).
struct Placed {
  Control control;
  const char* name;
  int left, top, width, height;  // relative to the parent
  int x, y;                      // in the window's client area
  bool visible;
  bool disabled;
  // An empty string is a demand that the control shows nothing, while nullptr skips the text
  // checks.
  const char* text;  // nullptr: a control without a caption of its own
};

// What each control must be when its window opens.
const Placed kMainControls[] = {
    {编辑框1, "编辑框1", 384, 24, 272, 24, 384, 24, true, false, ""},
    {图形按钮_打开, "图形按钮_打开", 311, 24, 64, 24, 311, 24, true, false, ""},
    {外形框1, "外形框1", 312, 58, 344, 89, 312, 58, true, false, ""},
    {拖放对象1, "拖放对象1", 16, 14, 24, 24, 328, 72, false, false, ""},
    {编辑框6, "编辑框6", 16, 5, 312, 81, 328, 63, true, false, ""},
    {外形框2, "外形框2", 312, 152, 344, 104, 312, 152, true, false, ""},
    {单选框_分段, "单选框_分段", 8, 1, 68, 37, 320, 153, true, false, "分割为："},
    {编辑框_分, "编辑框_分", 72, 7, 48, 24, 384, 159, true, false, "2"},
    {标签8, "标签8", 136, 7, 64, 24, 448, 159, true, false, "相等的段落"},
    {单选框_分割, "单选框_分割", 8, 33, 80, 40, 320, 185, true, false, "分割选择："},
    {标签6, "标签6", 88, 40, 64, 24, 400, 192, true, false, "开始时间："},
    {编辑框_开始时间, "编辑框_开始时间", 152, 40, 169, 24, 464, 192, true, false, ""},
    {标签7, "标签7", 88, 70, 64, 24, 400, 222, true, false, "结果时间："},
    {编辑框_结束时间, "编辑框_结束时间", 151, 72, 169, 24, 463, 224, true, false, ""},
    {标签4, "标签4", 512, 162, 138, 24, 512, 162, true, false, ""},
    {图片框1, "图片框1", 5, 24, 300, 200, 5, 24, true, false, ""},
    {标签_进行时间, "标签_进行时间", 173, 222, 131, 16, 173, 222, true, false, "00:00:00"},
    {标签_时间, "标签_时间", 173, 237, 131, 24, 173, 237, true, false, "00:00:00"},
    {按钮_播放, "按钮_播放", 5, 227, 24, 24, 5, 227, true, false, ""},
    {按钮_播放1, "按钮_播放1", 33, 227, 24, 24, 33, 227, true, false, ""},
    {按钮_剪辑时间1, "按钮_剪辑时间1", 72, 227, 24, 24, 72, 227, true, true, "{"},
    {按钮_剪辑时间2, "按钮_剪辑时间2", 116, 227, 24, 24, 116, 227, true, true, "}"},
    {标签2, "标签2", 9, 257, 292, 10, 9, 257, true, false, ""},
    {标签3, "标签3", 12, 260, 287, 5, 12, 260, true, false, ""},
    {滑块条1, "滑块条1", -1, 272, 313, 24, -1, 272, true, false, ""},
    {透明标签6, "透明标签6", 7, 303, 64, 24, 7, 303, true, false, "输出位置："},
    {编辑框5, "编辑框5", 64, 304, 128, 24, 64, 304, true, false, ""},
    {图形按钮_打开2, "图形按钮_打开2", 200, 304, 64, 24, 200, 304, true, false, ""},
    {图形按钮_打开3, "图形按钮_打开3", 270, 304, 40, 24, 270, 304, true, false, ""},
    {外形框3, "外形框3", 315, 264, 338, 64, 315, 264, true, false, ""},
    {图形按钮_打开1, "图形按钮_打开1", 34, 8, 280, 48, 349, 272, true, false, ""},
    {透明标签5, "透明标签5", 8, 330, 32, 16, 8, 330, true, false, "进度："},
    {多功能条1, "多功能条1", 48, 328, 608, 24, 48, 328, true, false, nullptr},
};

// These controls sit directly in the window, so both places are equal. The picture box starts
// three pixels above the client area. The two long texts are given as nullptr here and looked at
// in the test of the About window.
const Placed kAboutControls[] = {
    {about::编辑框1, "编辑框1", 2, 1, 408, 110, 2, 1, true, false, nullptr},
    {about::编辑框2, "编辑框2", 2, 104, 408, 104, 2, 104, true, false, nullptr},
    {about::图片框1, "图片框1", 104, -3, 32, 24, 104, -3, true, false, ""},
};

// The text a widget shows, when it is a kind that shows one.
QVariant shown_text(QWidget* widget) {
  // QPlainTextEdit has no property called text, so it needs its own call; a widget of another kind
  // without that property yields an invalid QVariant.
  if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
    return plain->toPlainText();
  return widget->property("text");
}

// Checks a row first through the properties the program uses and then on the real widget, so a
// template value that never reached the screen is noticed.
void expect_placed(const Placed& row, QWidget* window) {
  SCOPED_TRACE(row.name);
  EXPECT_EQ(rt::gui::get_int(row.control, prop::left), row.left);
  EXPECT_EQ(rt::gui::get_int(row.control, prop::top), row.top);
  EXPECT_EQ(rt::gui::get_int(row.control, prop::width), row.width);
  EXPECT_EQ(rt::gui::get_int(row.control, prop::height), row.height);
  EXPECT_EQ(rt::gui::get_int(row.control, prop::visible), row.visible ? 1 : 0);
  EXPECT_EQ(rt::gui::get_int(row.control, prop::disabled), row.disabled ? 1 : 0);
  if (row.text != nullptr) {
    EXPECT_EQ(rt::gui::get_text(row.control, prop::content), row.text);
  }

  QWidget* widget = widget_of(row.control);
  // Must come before the widget is used: a row that is not visible, as 拖放对象1, is expected to have
  // none, and the checks below would fail on it.
  if (!row.visible) {
    EXPECT_EQ(widget, nullptr) << "a control that is never visible has no widget";
    return;
  }
  ASSERT_NE(widget, nullptr);
  // Also the condition for the next check, since mapTo needs the window to be an ancestor of the
  // widget.
  EXPECT_EQ(widget->window(), window);
  EXPECT_EQ(widget->mapTo(window, QPoint(0, 0)), QPoint(row.x, row.y));
  EXPECT_EQ(widget->size(), QSize(row.width, row.height));
  EXPECT_TRUE(widget->isVisible());
  EXPECT_EQ(widget->isEnabled(), !row.disabled);
  if (row.text != nullptr) {
    // A widget that has no text to show gives an invalid value and is passed over; its content
    // property was already compared above.
    if (const QVariant text = shown_text(widget); text.isValid()) {
      EXPECT_EQ(text.toString(), qt(row.text));
    }
  }
}

} // namespace

TEST_F(MainWindowTest, OpensCentredWithItsTitleSizeAndNoAboutWindow) {
  EXPECT_EQ(window->windowTitle(), qt("MorvaleV2.8"));
  EXPECT_EQ(window->size(), QSize(677, 381));
  EXPECT_TRUE(window->isVisible());
  // The available area leaves out panels and docks. The distance compared next is the horizontal
  // and the vertical offset added together, so 6 and 4 would still pass and 6 and 5 would not.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Centred, not at (50, 50); the platform's frame may shift it a little.
  EXPECT_LE((window->frameGeometry().center() - screen.center()).manhattanLength(), 10);
  EXPECT_FALSE(window->windowIcon().isNull());
  EXPECT_FALSE(rt::gui::window_loaded(kAboutWindow));
}

TEST_F(MainWindowTest, EveryControlAtItsPlaceInItsInitialState) {
  for (const Placed& row : kMainControls)
    expect_placed(row, window);

  EXPECT_EQ(rt::gui::get_int(单选框_分段, prop::checked), 1);
  EXPECT_EQ(rt::gui::get_int(单选框_分割, prop::checked), 0);
  EXPECT_TRUE(qobject_cast<QAbstractButton*>(widget_of(单选框_分段))->isChecked());
  EXPECT_FALSE(qobject_cast<QAbstractButton*>(widget_of(单选框_分割))->isChecked());

  // The slider runs from 1 to 100 and so opens at 1, its lowest position, and not at 0.
  EXPECT_EQ(rt::gui::get_int(滑块条1, prop::slider_position), 1);
  EXPECT_EQ(rt::gui::get_int(滑块条1, prop::slider_maximum), 100);
  auto* slider = qobject_cast<QAbstractSlider*>(widget_of(滑块条1));
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->minimum(), 1);
  EXPECT_EQ(slider->maximum(), 100);
  EXPECT_EQ(slider->value(), 1);
  EXPECT_EQ(slider->pageStep(), 1);
  EXPECT_EQ(slider->singleStep(), 1);

  EXPECT_EQ(rt::gui::get_int(多功能条1, prop::bar_position), 0);
}

// The colours are read off the drawn window, so a colour the template gives
// a control that does not show it is caught too.
TEST_F(MainWindowTest, ColoursAsTheTemplateGivesThem) {
  // The window with its children is drawn into an image, so windows lying over it on the screen do
  // not matter.
  const QImage drawn = window->grab().toImage();
  struct Sample {
    const char* where;
    QPoint point;
    QColor colour;
  };
  // The points are in the client area and follow from the places in the table of controls. 外形框2
  // starts at 312 and is 344 wide, so its right line is at 655. The point (10, 258) is on 标签2 but
  // outside 标签3, which starts at (12, 260), and (150, 262) is inside 标签3. Moving a control there
  // means moving its sample here.
  const Sample samples[] = {
      {"window green", {668, 8}, QColor(0x80, 0xA0, 0x80)},
      {"外形框1 line", {312, 100}, QColor(0x00, 0xE0, 0x80)},
      {"外形框1 fill", {320, 140}, QColor(0x80, 0xA0, 0x80)},
      {"编辑框6 on window green", {340, 120}, QColor(0x80, 0xA0, 0x80)},
      {"外形框2 line", {655, 200}, QColor(0x00, 0xE0, 0x80)},
      {"编辑框_分 background", {388, 162}, QColor(0x00, 0x80, 0x00)},
      {"标签2 track", {10, 258}, QColor(0xC0, 0xC0, 0xC0)},
      {"标签3 range", {150, 262}, QColor(0x00, 0x88, 0xFF)},
      {"外形框3 line", {315, 300}, QColor(0xC0, 0xC0, 0xC0)},
      {"编辑框1 background", {500, 36}, QColor(0x80, 0xA0, 0x80)},
      {"编辑框5 background", {120, 316}, QColor(0x80, 0xA0, 0x80)},
  };
  for (const Sample& sample : samples) {
    SCOPED_TRACE(sample.where);
    EXPECT_EQ(drawn.pixelColor(sample.point).rgb(), sample.colour.rgb());
  }
  // The placeholder is dark where no sprocket hole or play mark is.
  const QColor preview = drawn.pixelColor(40, 80);
  // The three channels together must stay under 240, an average below 80 of 255, so the exact
  // shade is left open.
  EXPECT_LT(preview.red() + preview.green() + preview.blue(), 3 * 0x50);
}

TEST_F(MainWindowTest, EscClosesTheWindow) {
  QWidget* focused = widget_of(编辑框1);
  focused->setFocus();
  // The key goes to the edit box and not to the window, since that is where a user's focus is; Esc
  // has to close the window from there too.
  QTest::keyClick(focused, Qt::Key_Escape);
  settle();
  EXPECT_FALSE(rt::gui::window_loaded(kMainWindow));
}

TEST_F(MainWindowTest, AboutButtonOpensTheAboutWindowOverTheMainWindow) {
  // Shows that the lambda ran; if no window had come up, its checks would have been skipped
  // without a failure.
  bool answered = false;
  // Set up before the click, as the checks have to run while the About window is open and the
  // click has not returned.
  answer_next_modal([&](QWidget* about) {
    answered = true;
    EXPECT_TRUE(rt::gui::window_loaded(kAboutWindow));
    EXPECT_EQ(about, widget_of(about::AboutWindow));
    EXPECT_EQ(about->windowTitle(), qt("关于"));
    EXPECT_EQ(about->size(), QSize(420, 235));
    EXPECT_EQ(about->parentWidget(), window) << "the main window owns it";
    EXPECT_TRUE(about->isModal());
    // The point lies right of and below the controls, which end at 410 across and 208 down, so it
    // shows the window's own background.
    EXPECT_EQ(about->grab().toImage().pixelColor(415, 230).rgb(), QColor(0xC0, 0xC0, 0xC0).rgb());
    for (const Placed& row : kAboutControls)
      expect_placed(row, about);

    const std::string description = rt::gui::get_text(about::编辑框1, prop::content);
    // Only the lists of formats are looked for, so the wording around them may change; the
    // separators are part of the match.
    EXPECT_NE(description.find("mkv、3gp、avi、flv、mov、mp4、mpg、rmvb、vob、wmv"), std::string::npos);
    EXPECT_NE(description.find("MP3、aac、flac、ogg、mmf、amr,m4a,m4r,wma,wav,wv"), std::string::npos);
    EXPECT_FALSE(rt::gui::get_text(about::编辑框2, prop::content).empty());
    for (Control box : {about::编辑框1, about::编辑框2}) {
      auto* editor = qobject_cast<QPlainTextEdit*>(widget_of(box));
      // Null is tested in the same expression, so a box of the wrong kind fails the check and does
      // not crash the test.
      EXPECT_TRUE(editor != nullptr && editor->isReadOnly());
    }
    // Ends the modal loop; without it the click below would not come back.
    about->close();
  });
  QTest::mouseClick(widget_of(图形按钮_打开3), Qt::LeftButton);
  // The click returns only when the About window has gone.
  EXPECT_TRUE(answered);
  EXPECT_FALSE(rt::gui::window_loaded(kAboutWindow));
  // Closing the About window must not take its owner with it.
  EXPECT_TRUE(rt::gui::window_loaded(kMainWindow));
}

// Clip mode disables the count box; the user must see that it takes no input.
TEST_F(MainWindowTest, CountBoxLooksDisabledInClipModeAndEnabledInSegmentMode) {
  const QPoint background(388, 162);  // in the window, beside the "2"
  const QColor count_green(0x00, 0x80, 0x00);
  // The starting colour has to be right, or finding another colour later would prove nothing.
  ASSERT_EQ(window->grab().toImage().pixelColor(background).rgb(), count_green.rgb());

  QTest::mouseClick(widget_of(单选框_分割), Qt::LeftButton);
  settle();
  // An ASSERT, because the colours below mean something only if the click really disabled the box.
  ASSERT_EQ(rt::gui::get_int(编辑框_分, prop::disabled), 1);
  const QColor disabled = window->grab().toImage().pixelColor(background);
  EXPECT_NE(disabled.rgb(), count_green.rgb());
  // The line edit is a child of the control's widget, so the palette is taken from the child that
  // paints the background.
  const QPalette palette = widget_of(编辑框_分)->findChild<QLineEdit*>()->palette();
  // Besides not being green, the background must be the one the palette names for the disabled
  // state, whatever colour that is.
  EXPECT_EQ(disabled.rgb(), palette.color(QPalette::Disabled, QPalette::Base).rgb());

  QTest::mouseClick(widget_of(单选框_分段), Qt::LeftButton);
  settle();
  ASSERT_EQ(rt::gui::get_int(编辑框_分, prop::disabled), 0);
  // Back in segment mode the green must return, so the disabled look may not stick.
  EXPECT_EQ(window->grab().toImage().pixelColor(background).rgb(), count_green.rgb());
}
