// Events raised by the user's actions and by the program's writes: slider,
// radios, edit boxes with and without spin buttons, buttons, dropped files.
#include "support.h"

#include <QAbstractButton>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using namespace rt::gui;
using gui_test::settle;
using gui_test::widget_of;

// Window id shared by the handlers and the tests; {W, 0} is the window itself, {W, n} its control
// n.
constexpr int W = 301;

using gui_test::control;

// What the handlers saw, in order.
std::vector<std::string> seen;
// The handlers read the property back instead of noting just the call. An entry such as "slider 2"
// thus also proves that the new value was stored before the event was raised.
void slider_moved() {
  seen.push_back("slider " + std::to_string(get_int({W, 1}, prop::slider_position)));
}
void segment_click() {
  seen.push_back("segment " + std::to_string(get_int({W, 3}, prop::checked)));
}
void clip_click() { seen.push_back("clip " + std::to_string(get_int({W, 4}, prop::checked))); }
void count_changed() { seen.push_back("count " + get_text({W, 5}, prop::content)); }
void path_changed() { seen.push_back("path " + get_text({W, 6}, prop::content)); }
void facts_changed() { seen.push_back("facts " + get_text({W, 8}, prop::content)); }
void dropped(const std::string& text) { seen.push_back("dropped " + text); }
void image_click() { seen.push_back("image button"); }

// One window with a control for each kind of event. The radios, the count box and the drop target
// name shape box 2 as their container, so their positions are relative to it.
WindowTemplate event_window() {
  WindowTemplate w;
  w.id = W;
  w.title = "事件";
  w.width = 400;
  w.height = 300;
  auto slider = control(1, Kind::slider, -1, 10, 313, 24);
  slider.minimum = 1;
  slider.maximum = 100;
  slider.position = 1;
  slider.on_change = slider_moved;
  auto box = control(2, Kind::shape_box, 10, 50, 300, 110);
  auto segment = control(3, Kind::radio_box, 8, 1, 68, 37, 2);
  segment.text = "分割为：";
  segment.checked = true;
  segment.on_click = segment_click;
  auto clip = control(4, Kind::radio_box, 8, 40, 80, 30, 2);
  clip.text = "分割选择：";
  clip.on_click = clip_click;
  auto count = control(5, Kind::edit_box, 100, 7, 48, 24, 2);
  count.text = "2";
  // Together with the range below this makes an edit box with spin buttons: a frame holding a line
  // edit and two arrow buttons.
  count.digits_only = true;
  count.spin_minimum = 2;
  count.spin_maximum = 1000;
  count.on_change = count_changed;
  auto path = control(6, Kind::edit_box, 10, 170, 272, 24);
  path.border = true;
  path.on_change = path_changed;
  auto drop = control(7, Kind::drop_target, 16, 14, 24, 24, 2);
  // The drop target is invisible and so cannot be hit itself; files dropped on the window reach
  // its handler once it is registered.
  drop.visible = false;
  drop.accepts_files = true;
  drop.on_files_dropped = dropped;
  auto facts = control(8, Kind::edit_box, 10, 200, 200, 60);
  facts.multi_line = true;
  facts.on_change = facts_changed;
  auto image = control(9, Kind::image_button, 300, 200, 40, 24);
  image.on_click = image_click;
  w.controls = {slider, box, segment, clip, count, path, drop, facts, image};
  return w;
}

class Events : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(load_window(event_window()));
    seen.clear();
  }
  // The next test loads a window with the same id, so what is left of this one has to be dealt
  // with first.
  void TearDown() override {
    destroy_window(W);
    settle();
  }
  QSlider* slider() { return widget_of<QSlider>({W, 1}); }
  // Asks the style where the thumb is, with an option filled in by hand because QSlider's own
  // function for that is protected. The answer holds for the current value only; call it again
  // after the slider has moved.
  QRect handle() {
    QStyleOptionSlider option;
    option.initFrom(slider());
    option.orientation = Qt::Horizontal;
    option.minimum = slider()->minimum();
    option.maximum = slider()->maximum();
    option.sliderPosition = option.sliderValue = slider()->value();
    option.pageStep = slider()->pageStep();
    option.singleStep = slider()->singleStep();
    option.subControls = QStyle::SC_SliderHandle;
    return slider()->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle,
                                             slider());
  }
};

TEST_F(Events, CreatingTheWindowRaisesNoChange) { EXPECT_TRUE(seen.empty()); }

TEST_F(Events, SliderWritesMoveTheThumbButRaiseNothing) {
  struct Row {
    int written, read, thumb;
  };
  // The property keeps what was written, while the thumb stays within 1 to 100: 300 reads back as
  // 300 with the thumb at 100, and 0 reads as 0 with the thumb at 1.
  for (const Row& row : {Row{0, 0, 1}, Row{55, 55, 55}, Row{300, 300, 100}, Row{1, 1, 1}}) {
    SCOPED_TRACE(row.written);
    set_int({W, 1}, prop::slider_position, row.written);
    EXPECT_EQ(get_int({W, 1}, prop::slider_position), row.read);
    EXPECT_EQ(slider()->value(), row.thumb);
  }
  EXPECT_TRUE(seen.empty());
}

TEST_F(Events, EveryUserStepOfTheSliderRaisesItsEvent) {
  set_int({W, 1}, prop::slider_position, 0);  // thumb at 1, property 0
  slider()->setFocus();
  // A step starts from the thumb, not from the property: with the thumb at 1 and the property at
  // 0, the first key gives 2.
  QTest::keyClick(slider(), Qt::Key_Right);
  QTest::keyClick(slider(), Qt::Key_Right);
  QTest::keyClick(slider(), Qt::Key_End);
  QTest::keyClick(slider(), Qt::Key_Left);
  EXPECT_EQ(seen, (std::vector<std::string>{"slider 2", "slider 3", "slider 100", "slider 99"}));
  EXPECT_EQ(get_int({W, 1}, prop::slider_position), 99);

  // A click on the track left of the thumb steps it by a page (1 here).
  seen.clear();
  // The thumb is near the right end at 99, so 30 pixels to its left is still track. The page step
  // of 1 takes it to 98, not to the place clicked.
  QTest::mouseClick(slider(), Qt::LeftButton, {}, {handle().left() - 30, slider()->height() / 2});
  EXPECT_EQ(seen, std::vector<std::string>{"slider 98"});
  EXPECT_EQ(slider()->value(), 98);
  EXPECT_EQ(get_int({W, 1}, prop::slider_position), 98);

  // A drag: each step, then the release.
  set_int({W, 1}, prop::slider_position, 1);
  seen.clear();
  // Taken after the write above, which moved the thumb back to the left end.
  const QPoint grab = handle().center();
  QTest::mousePress(slider(), Qt::LeftButton, {}, grab);
  QTest::mouseMove(slider(), grab + QPoint(60, 0));
  QTest::mouseMove(slider(), grab + QPoint(120, 0));
  QTest::mouseRelease(slider(), Qt::LeftButton, {}, grab + QPoint(120, 0));
  // Two moves and the release make three events. The release repeats the value of the second move
  // although the thumb stayed where it was. The value after the first move depends on the style's
  // pixels and is left unchecked.
  ASSERT_EQ(seen.size(), 3u);
  const int end = slider()->value();
  EXPECT_GT(end, 1);
  EXPECT_EQ(seen[1], "slider " + std::to_string(end));
  EXPECT_EQ(seen[2], "slider " + std::to_string(end));
  EXPECT_EQ(get_int({W, 1}, prop::slider_position), end);
}

TEST_F(Events, RadiosFormOneGroupAndEveryClickCounts) {
  auto* segment = widget_of<QRadioButton>({W, 3});
  auto* clip = widget_of<QRadioButton>({W, 4});
  QTest::mouseClick(clip, Qt::LeftButton);
  QTest::mouseClick(clip, Qt::LeftButton);  // already checked: same event again
  QTest::mouseClick(segment, Qt::LeftButton);
  // Clicking segment unchecks clip, but clip raises nothing for it: three clicks, three entries.
  EXPECT_EQ(seen, (std::vector<std::string>{"clip 1", "clip 1", "segment 1"}));
  EXPECT_EQ(get_int({W, 4}, prop::checked), 0);
  EXPECT_FALSE(clip->isChecked());
  // A write checks without an event.
  seen.clear();
  set_int({W, 4}, prop::checked, 1);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(get_int({W, 3}, prop::checked), 0);
  EXPECT_FALSE(segment->isChecked());
}

TEST_F(Events, EditBoxChangesByTypingAndByWrites) {
  auto* path = widget_of<QLineEdit>({W, 6});
  path->setFocus();
  QTest::keyClicks(path, "ab");
  set_text({W, 6}, prop::content, "视频.mp4");
  set_text({W, 6}, prop::content, "视频.mp4");  // no change, no event
  // The write left the cursor at the end, so this removes the "4". Had the repeated write raised
  // an event, the list would hold "path 视频.mp4" twice.
  QTest::keyClick(path, Qt::Key_Backspace);
  EXPECT_EQ(seen, (std::vector<std::string>{"path a", "path ab", "path 视频.mp4", "path 视频.mp"}));

  // Multi-line: the system's CR LF line ends on both sides of the widget.
  seen.clear();
  set_text({W, 8}, prop::content, "视频文件\r\n");
  auto* facts = widget_of<QPlainTextEdit>({W, 8});
  EXPECT_EQ(facts->toPlainText(), QStringLiteral("视频文件\n"));
  // Setting the text leaves the cursor at the start; without this move the "x" would go in front
  // of the first line.
  facts->moveCursor(QTextCursor::End);
  QTest::keyClicks(facts, "x");
  QTest::keyClick(facts, Qt::Key_Return);
  // The widget holds "\n" for a line end, yet the property reads "\r\n", for the break that was
  // written as well as for the one typed with Return.
  EXPECT_EQ(seen, (std::vector<std::string>{"facts 视频文件\r\n", "facts 视频文件\r\nx",
                                            "facts 视频文件\r\nx\r\n"}));
}

TEST_F(Events, SpinButtonsStepWithinTheirRangeAndTypingTakesOnlyDigits) {
  // The control's widget is the frame, which takes the whole 48 x 24 area; the line edit has to be
  // looked up inside it.
  QWidget* frame = widget_of({W, 5});
  auto* edit = frame->findChild<QLineEdit*>();
  QToolButton* up = nullptr;
  QToolButton* down = nullptr;
  // The two buttons differ only by their arrow, so that decides which pointer is set.
  for (auto* button : frame->findChildren<QToolButton*>())
    (button->arrowType() == Qt::UpArrow ? up : down) = button;
  ASSERT_TRUE(edit && up && down);
  EXPECT_EQ(frame->geometry(), QRect(100, 7, 48, 24));

  QTest::mouseClick(down, Qt::LeftButton);  // at the minimum already
  QTest::mouseClick(up, Qt::LeftButton);
  QTest::mouseClick(up, Qt::LeftButton);
  set_text({W, 5}, prop::content, "999");
  QTest::mouseClick(up, Qt::LeftButton);
  QTest::mouseClick(up, Qt::LeftButton);  // at the maximum
  // Six actions give four events. The step down at 2 and the last step up at 1000 change nothing
  // and stay silent; the write of 999 counts like a user's change.
  EXPECT_EQ(seen, (std::vector<std::string>{"count 3", "count 4", "count 999", "count 1000"}));

  // Typed text is held to digits and "-" only, not to the range.
  seen.clear();
  edit->setFocus();
  edit->selectAll();
  // "a" and "x" are dropped and the rest is kept in order, giving "50-00", which is not a number
  // but is accepted as text.
  QTest::keyClicks(edit, "5a0-0x0");
  // keyClicks handles characters that have an ASCII key, so this one is sent as a key event
  // carrying its text.
  QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_unknown, QStringLiteral("中"), {});
  EXPECT_EQ(edit->text(), QStringLiteral("50-00"));
  EXPECT_EQ(get_text({W, 5}, prop::content), "50-00");
  set_text({W, 5}, prop::content, "5000");
  // The write of 5000 was kept although it is above the range; the step brings it back to the
  // maximum, 1000, and not to 4999.
  QTest::mouseClick(down, Qt::LeftButton);
  EXPECT_EQ(get_text({W, 5}, prop::content), "1000");
  EXPECT_EQ(edit->text(), QStringLiteral("1000"));
}

TEST_F(Events, ButtonClickRaisesItsEvent) {
  QTest::mouseClick(widget_of({W, 9}), Qt::LeftButton);
  EXPECT_EQ(seen, std::vector<std::string>{"image button"});
}

TEST_F(Events, DroppedFilesArriveAsOnePathOrAsLinesOfPaths) {
  QWidget* window = widget_of({W, 0});
  // Plays a whole drag on the window. sendEvent returns after the event was handled, so data, to
  // which both events merely point, lives long enough. The result tells whether the window took
  // the drag, not what became of the drop.
  auto drop = [&](const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(200, 250), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDropEvent event(QPointF(200, 250), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
    return enter.isAccepted();
  };
  auto file = [](const char16_t* path) { return QUrl::fromLocalFile(QString::fromUtf16(path)); };

  // Not a drop target yet.
  drop({file(u"/tmp/a.mp4")});
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(register_drop_target({W, 6}, W));  // not a drag-and-drop object
  ASSERT_TRUE(register_drop_target({W, 7}, W));
  // The window accepts the drops for its target. The edit box must not, or Qt would offer it the
  // files dragged over it instead of passing them up to the window.
  EXPECT_TRUE(window->acceptDrops());
  EXPECT_FALSE(widget_of({W, 6})->acceptDrops());

  struct Row {
    const char* name;
    QList<QUrl> urls;
    std::string text;
  };
  // A single path comes bare, while several are each followed by CR LF, the last one too. A folder
  // loses its trailing slash, except for the root.
  const Row rows[] = {
      {"one file", {file(u"/tmp/a b.mp4")}, "/tmp/a b.mp4"},
      {"a Chinese name", {file(u"/tmp/视频/片段.mkv")}, "/tmp/视频/片段.mkv"},
      {"several files", {file(u"/tmp/1.mp4"), file(u"/tmp/2.mp3")}, "/tmp/1.mp4\r\n/tmp/2.mp3\r\n"},
      {"a folder", {file(u"/tmp/folder/")}, "/tmp/folder"},
      {"the root", {file(u"/")}, "/"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    seen.clear();
    EXPECT_TRUE(drop(row.urls));
    EXPECT_EQ(seen, std::vector<std::string>{"dropped " + row.text});
  }
  seen.clear();
  // A URL that is not a local file has no path to hand over, so the drag is refused as soon as it
  // enters.
  EXPECT_FALSE(drop({QUrl(QStringLiteral("https://example.org/a.mp4"))}));
  EXPECT_TRUE(seen.empty());
}

} // namespace
