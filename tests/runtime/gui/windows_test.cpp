// Windows made from templates: controls in their places, the created and
// destroyed events, closing, modal windows and the message loop.
#include "support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

using namespace rt::gui;
using gui_test::painted;
using gui_test::settle;
using gui_test::widget_of;

// The window and its shape box are painted in this green, while dark_green is kept for controls
// whose own background must be told from the window behind them.
constexpr Rgb green{0x80, 0xA0, 0x80};
constexpr Rgb yellow{0xFF, 0xFF, 0x00};
constexpr Rgb blue{0x00, 0x88, 0xFF};
constexpr Rgb dark_green{0x00, 0x80, 0x00};

QColor qt(Rgb c) { return QColor(c.r, c.g, c.b); }

// Held in a static because a Picture is made from a pointer to the bytes and their size: the bytes
// stay put for as long as a template may refer to them.
const gui_test::Encoded& red_picture() {
  static const auto png = gui_test::solid_png(20, 10, QColor(200, 10, 10));
  return png;
}
const gui_test::Encoded& blue_picture() {
  static const auto png = gui_test::solid_png(20, 10, QColor(10, 10, 200));
  return png;
}
// Starts like a PNG but does not go on as one. The picture box given these bytes must still be
// created, in its place and visible.
const std::vector<unsigned char>& garbage() {
  static const std::vector<unsigned char> bytes{0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5, 6, 7, 8};
  return bytes;
}

using gui_test::control;

// A window with one control of every kind, some inside a shape box listed
// after them.
WindowTemplate sample_window(int id) {
  // Several controls are deliberate edge cases: a slider starting left of the window, a label of
  // no width, a drop target that is not visible and a picture that cannot be decoded.
  WindowTemplate w;
  w.id = id;
  w.title = "测试窗口";
  w.left = 40;
  w.top = 30;
  w.width = 400;
  w.height = 300;
  w.background = green;
  w.centred = false;
  w.icon = red_picture().picture();

  auto edit = control(1, Kind::edit_box, 10, 10, 120, 24);
  edit.text = "初始";
  edit.border = true;
  edit.text_colour = yellow;
  edit.back_colour = blue;
  edit.font_height = 19;
  edit.bold = true;
  auto label = control(2, Kind::label, 10, 40, 80, 20);
  label.text = "标签";
  label.back_colour = blue;
  label.border = true;
  auto clear = control(3, Kind::transparent_label, 100, 40, 80, 20);
  clear.text = "透明";
  clear.back_colour = blue;  // no background all the same
  auto picture = control(4, Kind::picture_box, 10, 70, 40, 30);
  picture.pictures = {red_picture().picture()};
  // The last argument is the parent's id, and the place is relative to that parent: (5, 6) inside
  // the shape box at (200, 10) is (205, 16) in the window.
  auto inner = control(6, Kind::label, 5, 6, 30, 12, 5);
  inner.text = "里";
  auto shape = control(5, Kind::shape_box, 200, 10, 150, 100);
  shape.line_colour = Rgb{0x00, 0xE0, 0x80};
  shape.back_colour = green;
  auto image = control(7, Kind::image_button, 60, 70, 20, 10);
  // The third picture alone is blue, as it is the one shown while the button is held down.
  image.pictures = {red_picture().picture(), red_picture().picture(), blue_picture().picture()};
  auto super = control(8, Kind::super_button, 90, 70, 24, 24);
  super.text = "{";
  super.bold = true;
  super.disabled = true;
  // The left edge of -1 must survive loading as it is, not be moved to 0.
  auto slider = control(9, Kind::slider, -1, 120, 313, 24);
  slider.minimum = 1;
  slider.maximum = 100;
  slider.position = 1;
  auto radio_a = control(10, Kind::radio_box, 5, 30, 60, 20, 5);
  radio_a.text = "分割为：";
  radio_a.checked = true;
  auto radio_b = control(11, Kind::radio_box, 5, 55, 60, 20, 5);
  radio_b.text = "分割选择：";
  auto bar = control(12, Kind::bar, 10, 150, 300, 24);
  auto drop = control(13, Kind::drop_target, 16, 14, 24, 24, 5);
  drop.visible = false;
  drop.accepts_files = true;
  auto flat = control(14, Kind::label, 12, 180, 0, 5);
  auto facts = control(15, Kind::edit_box, 10, 190, 200, 60);
  facts.multi_line = true;
  facts.read_only = true;
  // The line break is CR LF here. The widget holds a bare LF, and reading the content property
  // gives CR LF again.
  facts.text = "视频文件\r\nDuration：00:01:00";
  auto broken = control(16, Kind::picture_box, 220, 190, 30, 30);
  broken.pictures = {{garbage().data(), garbage().size()}};
  // The label with id 6 comes before its parent, the shape box with id 5, so loading must cope
  // with a child listed ahead of its parent.
  w.controls = {edit,   label,   clear,   picture, inner, shape, image, super,
                slider, radio_a, radio_b, bar,     drop,  flat,  facts, broken};
  return w;
}

class Windows : public testing::Test {
protected:
  // Covers the ids of all the tests in this fixture, whichever of them a test has loaded, so a
  // failed assertion leaves no window behind for the next test.
  void TearDown() override {
    for (int id : {101, 102, 103, 104, 105})
      destroy_window(id);
    settle();
  }
};

TEST_F(Windows, ControlsStandInTheirPlacesWithTheirInitialState) {
  ASSERT_TRUE(load_window(sample_window(101)));
  auto* window = widget_of({101, 0});
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("测试窗口"));
  EXPECT_EQ(window->size(), QSize(400, 300));
  // Equal limits mean that the user cannot resize the window.
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  EXPECT_EQ(window->pos(), QPoint(40, 30));
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(window->windowIcon().isNull());
  // Five pixels in from the far corner of the 400 by 300 window, where no control lies.
  EXPECT_EQ(painted(window, {395, 295}), qt(green));

  struct Row {
    int id;
    QRect geometry;
    int parent;
    bool shown, enabled;
  };
  // Geometry is relative to the parent, and a parent of 0 stands for the window itself. Id 13 is
  // left out because it is checked separately below; id 14 has no width and therefore counts as
  // not shown.
  const Row rows[] = {
      {1, {10, 10, 120, 24}, 0, true, true},   {2, {10, 40, 80, 20}, 0, true, true},
      {3, {100, 40, 80, 20}, 0, true, true},   {4, {10, 70, 40, 30}, 0, true, true},
      {5, {200, 10, 150, 100}, 0, true, true}, {6, {5, 6, 30, 12}, 5, true, true},
      {7, {60, 70, 20, 10}, 0, true, true},    {8, {90, 70, 24, 24}, 0, true, false},
      {9, {-1, 120, 313, 24}, 0, true, true},  {10, {5, 30, 60, 20}, 5, true, true},
      {11, {5, 55, 60, 20}, 5, true, true},    {12, {10, 150, 300, 24}, 0, true, true},
      {14, {12, 180, 0, 5}, 0, false, true},   {15, {10, 190, 200, 60}, 0, true, true},
      {16, {220, 190, 30, 30}, 0, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    QWidget* w = widget_of({101, row.id});
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->geometry(), row.geometry);
    EXPECT_EQ(w->parentWidget(), row.parent ? widget_of({101, row.parent}) : window);
    EXPECT_EQ(w->isVisible(), row.shown);
    EXPECT_EQ(w->isEnabled(), row.enabled);
  }
  EXPECT_EQ(widget_of({101, 13}), nullptr);  // the drop target has no widget
  EXPECT_EQ(get_int({101, 13}, prop::visible), 0);

  auto* edit = widget_of<QLineEdit>({101, 1});
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), QStringLiteral("初始"));
  EXPECT_EQ(edit->palette().color(QPalette::Text), qt(yellow));
  // Near the right edge, at (116, 12) in the 120 by 24 box, past the short text, so the pixel is
  // background and not part of a letter.
  EXPECT_EQ(painted(edit, {edit->width() - 4, edit->height() / 2}), qt(blue));
  EXPECT_EQ(edit->font().pixelSize(), 19);
  EXPECT_TRUE(edit->font().bold());
  EXPECT_EQ(widget_of<QLabel>({101, 2})->text(), QStringLiteral("标签"));
  EXPECT_EQ(painted(widget_of({101, 2}), {75, 15}), qt(blue));
  EXPECT_EQ(painted(widget_of({101, 2}), {0, 0}), QColor(Qt::black));  // its border
  // The transparent label shows the window behind it.
  EXPECT_EQ(painted(window, {175, 55}), qt(green));
  EXPECT_EQ(widget_of<QLabel>({101, 6})->text(), QStringLiteral("里"));
  EXPECT_EQ(painted(widget_of({101, 4}), {5, 5}), QColor(200, 10, 10));
  EXPECT_EQ(painted(widget_of({101, 5}), {0, 0}), QColor(0x00, 0xE0, 0x80));
  // Inside the 150 by 100 shape box but clear of its label and radio boxes, which end at x 65 and
  // y 75.
  EXPECT_EQ(painted(widget_of({101, 5}), {140, 90}), qt(green));
  auto* image = widget_of<QAbstractButton>({101, 7});
  EXPECT_EQ(painted(image, {10, 5}), QColor(200, 10, 10));
  // Sets only the pressed look; no click is made.
  image->setDown(true);
  EXPECT_EQ(painted(image, {10, 5}), QColor(10, 10, 200));  // the pressed state's picture
  image->setDown(false);
  auto* super = widget_of<QPushButton>({101, 8});
  EXPECT_EQ(super->text(), QStringLiteral("{"));
  EXPECT_TRUE(super->font().bold());
  auto* slider = widget_of<QSlider>({101, 9});
  EXPECT_EQ(slider->orientation(), Qt::Horizontal);
  EXPECT_EQ(slider->minimum(), 1);
  EXPECT_EQ(slider->maximum(), 100);
  EXPECT_EQ(slider->value(), 1);
  EXPECT_TRUE(widget_of<QRadioButton>({101, 10})->isChecked());
  EXPECT_FALSE(widget_of<QRadioButton>({101, 11})->isChecked());
  EXPECT_EQ(widget_of<QRadioButton>({101, 11})->text(), QStringLiteral("分割选择："));
  EXPECT_EQ(widget_of<QProgressBar>({101, 12})->value(), 0);
  auto* facts = widget_of<QPlainTextEdit>({101, 15});
  EXPECT_TRUE(facts->isReadOnly());
  EXPECT_EQ(facts->toPlainText(), QStringLiteral("视频文件\nDuration：00:01:00"));
  EXPECT_EQ(get_text({101, 15}, prop::content), "视频文件\r\nDuration：00:01:00");
}

TEST_F(Windows, PictureBoxHasItsOwnNativeWindow) {
  ASSERT_TRUE(load_window(sample_window(101)));
  QWidget* picture = widget_of({101, 4});
  // Checked before winId() is called below, since that call would itself give the widget a native
  // window and set this attribute.
  EXPECT_TRUE(picture->testAttribute(Qt::WA_NativeWindow));
  EXPECT_NE(window_handle({101, 4}), 0u);
  EXPECT_EQ(window_handle({101, 4}), static_cast<std::uintptr_t>(picture->winId()));
  EXPECT_EQ(window_handle({101, 0}), static_cast<std::uintptr_t>(widget_of({101, 0})->winId()));
  EXPECT_NE(window_handle({101, 0}), window_handle({101, 4}));
  // A control that the template lacks and a window that is not loaded both give 0.
  EXPECT_EQ(window_handle({101, 99}), 0u);
  EXPECT_EQ(window_handle({999, 0}), 0u);
}

// Looks for an exact match, so the blended pixels at the edges of letters do not count: at least
// one pixel must have the full text colour. The large bold font in the test below helps to provide
// one.
bool shows_colour(const QImage& image, QColor colour) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == colour.rgb())
        return true;
  return false;
}

// A disabled edit box must not look like one that takes input; the other
// controls keep the template's colours when disabled.
TEST_F(Windows, DisabledEditBoxesLookGreyedAndComeBackAsTheyWere) {
  // Gives each control the same text, colours and font, so that the rows below differ only in the
  // kind of control.
  auto look = [](ControlTemplate c) {
    c.text = "2";
    c.text_colour = yellow;
    c.back_colour = dark_green;
    c.bold = true;
    c.font_height = 19;
    return c;
  };
  auto count = look(control(1, Kind::edit_box, 10, 10, 48, 24));
  count.centred = true;
  count.digits_only = true;
  // The text "2" is the lowest value of this range.
  count.spin_minimum = 2;
  count.spin_maximum = 1000;
  auto line = look(control(2, Kind::edit_box, 10, 40, 120, 24));
  line.border = true;
  auto lines = look(control(3, Kind::edit_box, 10, 70, 200, 60));
  lines.multi_line = true;
  lines.read_only = true;
  auto label = look(control(4, Kind::label, 10, 140, 80, 24));
  // Keeps the sample's window settings and replaces all its controls.
  WindowTemplate w = sample_window(101);
  w.controls = {count, line, lines, label};
  ASSERT_TRUE(load_window(w));

  struct Row {
    const char* name;
    int id;
    QPoint background;  // a point of the widget that no text covers
    bool greyed;
  };
  // The points are in each widget's own coordinates. In the 120 by 24 line, (116, 12) is well past
  // the single digit; the count box centres its digit, so a point in its corner is taken instead.
  const Row rows[] = {
      {"count box with spin buttons", 1, {2, 2}, true},
      {"single line with a border", 2, {116, 12}, true},
      {"multi-line", 3, {190, 50}, true},
      {"label", 4, {76, 12}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QWidget* widget = widget_of({101, row.id});
    ASSERT_NE(widget, nullptr);
    // The template's colours are first shown to be painted while enabled. Without this, finding no
    // yellow after disabling would prove nothing.
    const QImage enabled = widget->grab().toImage();
    EXPECT_EQ(enabled.pixelColor(row.background), qt(dark_green));
    EXPECT_TRUE(shows_colour(enabled, qt(yellow)));

    set_int({101, row.id}, prop::disabled, 1);
    settle();
    ASSERT_FALSE(widget->isEnabled());
    const QImage disabled = widget->grab().toImage();
    if (row.greyed) {
      // The editor itself, not the spin buttons' frame around it.
      QWidget* editor = widget->findChild<QLineEdit*>();
      // Only the count box has a line edit inside it. For the others the search finds nothing, and
      // the widget itself is the editor.
      if (editor == nullptr)
        editor = widget;
      // The expected greys are read from the palette, not written as numbers, because they depend
      // on the style in use. The first two checks show that they differ from the template's
      // colours, the next three that they are what is really painted.
      const QPalette& palette = editor->palette();
      EXPECT_NE(palette.color(QPalette::Disabled, QPalette::Text), qt(yellow));
      EXPECT_NE(palette.color(QPalette::Disabled, QPalette::Base), qt(dark_green));
      EXPECT_EQ(disabled.pixelColor(row.background), palette.color(QPalette::Disabled, QPalette::Base));
      EXPECT_FALSE(shows_colour(disabled, qt(yellow)));
      EXPECT_TRUE(shows_colour(disabled, palette.color(QPalette::Disabled, QPalette::Text)));
    } else {
      EXPECT_EQ(disabled.pixelColor(row.background), qt(dark_green));
      EXPECT_TRUE(shows_colour(disabled, qt(yellow)));
    }

    // Enabling again must bring back the template's colours, so they cannot have been overwritten
    // by the grey ones.
    set_int({101, row.id}, prop::disabled, 0);
    settle();
    // Not the whole picture: the focus may have moved meanwhile.
    const QImage again = widget->grab().toImage();
    EXPECT_EQ(again.pixelColor(row.background), qt(dark_green));
    EXPECT_TRUE(shows_colour(again, qt(yellow)));
  }
}

TEST_F(Windows, CentredWindowStandsInTheMiddleOfTheScreen) {
  WindowTemplate w = sample_window(102);
  w.centred = true;
  ASSERT_TRUE(load_window(w));
  const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
  const QPoint middle = widget_of({102, 0})->geometry().center();
  // Leaves room for rounding: one pixel off in both directions gives a length of 2 and passes, two
  // in one and one in the other gives 3 and fails.
  EXPECT_LE((middle - centre).manhattanLength(), 2);
  // The properties must give the place the window really took, not the 40 and 30 that the template
  // still carries.
  EXPECT_EQ(get_int({102, 0}, prop::left), widget_of({102, 0})->x());
  EXPECT_EQ(get_int({102, 0}, prop::top), widget_of({102, 0})->y());
}

namespace events {
// The handlers take no arguments and return nothing, so they report here. Each test that uses the
// log clears it first.
std::vector<std::string> log;
void created() {
  log.push_back(widget_of({103, 1}) ? "created, edit exists" : "created, no edit");
  log.push_back("title " + get_text({103, 0}, prop::content));
}
// Reads the edit box from inside the handler, which works only if the controls still exist when
// the event comes.
void destroyed() { log.push_back("destroyed, edit holds " + get_text({103, 1}, prop::content)); }
void destroyed_and_destroys_again() {
  // Logged before the nested call, so that a second run of the handler would show as a second
  // entry.
  log.push_back("destroyed");
  destroy_window(103);
}
} // namespace events

TEST_F(Windows, CreatedEventSeesTheControlsAndDestroyedEventSeesThemLast) {
  struct Case {
    const char* name;
    bool esc_closes;
    std::function<void()> close;
    bool closed;
  };
  // The two Esc cases that close differ in where the key arrives: in the window itself, or in an
  // edit box that has to let it through. The last case sends the same key with esc_closes off and
  // expects the window to stay.
  const Case cases[] = {
      {"destroy_window", false, [] { destroy_window(103); }, true},
      {"close box", false,
       [] {
         widget_of({103, 0})->close();
       },
       true},
      {"Esc in the window", true,
       [] {
         QTest::keyClick(widget_of({103, 0}), Qt::Key_Escape);
       },
       true},
      {"Esc in an edit box", true,
       [] {
         QTest::keyClick(widget_of({103, 1}), Qt::Key_Escape);
       },
       true},
      {"Esc where it does not close", false,
       [] {
         QTest::keyClick(widget_of({103, 1}), Qt::Key_Escape);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events::log.clear();
    WindowTemplate w = sample_window(103);
    w.esc_closes = c.esc_closes;
    w.on_created = events::created;
    w.on_destroyed = events::destroyed;
    ASSERT_TRUE(load_window(w));
    // Compared straight after loading, with no events run in between: the created handler must
    // have finished before load_window returns, and have run once.
    EXPECT_EQ(events::log, (std::vector<std::string>{"created, edit exists", "title 测试窗口"}));
    EXPECT_TRUE(window_loaded(103));
    c.close();
    settle();
    EXPECT_EQ(window_loaded(103), !c.closed);
    if (c.closed) {
      // Only the last entry is compared, as the two from the created event are still in the log.
      EXPECT_EQ(events::log.back(), "destroyed, edit holds 初始");
      // Once the window is gone, reading its control gives an empty text and finds no widget.
      EXPECT_EQ(get_text({103, 1}, prop::content), "");
      EXPECT_EQ(widget_of({103, 1}), nullptr);
    }
    // Needed after the case that leaves the window open, so that the next one can load id 103
    // afresh. For the others it is a call on a window already gone.
    destroy_window(103);
    settle();
  }
}

TEST_F(Windows, DestroyedHandlerMayDestroyItsOwnWindow) {
  events::log.clear();
  WindowTemplate w = sample_window(103);
  w.on_destroyed = events::destroyed_and_destroys_again;
  ASSERT_TRUE(load_window(w));
  widget_of({103, 0})->close();
  settle();
  // Exactly one entry: destroying the window from its own handler must not raise the event again.
  EXPECT_EQ(events::log, std::vector<std::string>{"destroyed"});
  EXPECT_FALSE(window_loaded(103));
}

TEST_F(Windows, BringToTopRaisesWithoutMovingOrActivating) {
  ASSERT_TRUE(load_window(sample_window(101)));
  QWidget* label = widget_of({101, 2});
  QWidget* focus = QApplication::focusWidget();
  bring_to_top({101, 2});
  // Qt keeps sibling widgets in stacking order in the list of children, so the last one is on top.
  // The label is second in the template.
  EXPECT_EQ(label->parentWidget()->children().last(), label);
  EXPECT_EQ(label->geometry(), QRect(10, 40, 80, 20));
  EXPECT_EQ(QApplication::focusWidget(), focus);
}

namespace modal {
// Set back to 0 by the test before the clicks it counts.
int owner_clicks = 0;
void owner_click() { ++owner_clicks; }
} // namespace modal

// As a real click comes: through the window system, where Qt keeps blocked
// windows from getting it.
void click_through_window_system(Control control) {
  QWidget* widget = widget_of(control);
  QWindow* window = widget->window()->windowHandle();
  // The click goes to the whole window, so the centre is converted to its coordinates. The button
  // at (300, 250) of 60 by 24 has its centre at (29, 11), which becomes (329, 261).
  const QPoint at = widget->mapTo(widget->window(), widget->rect().center());
  QTest::mouseClick(window, Qt::LeftButton, {}, at);
}

TEST_F(Windows, ModalWindowReturnsWhenClosedAndLeavesItsOwnerLoaded) {
  WindowTemplate owner = sample_window(104);
  // Id 20 is free in the sample window, and the place is one that no other control covers, so the
  // click can reach only this button.
  auto button = control(20, Kind::super_button, 300, 250, 60, 24);
  button.on_click = modal::owner_click;
  owner.controls.push_back(button);
  ASSERT_TRUE(load_window(owner));
  WindowTemplate about;
  about.id = 105;
  about.title = "关于";
  about.width = 420;
  about.height = 235;
  modal::owner_clicks = 0;

  bool seen_modal = false;
  // Set up before the window is loaded, because load_window does not return until the modal window
  // has closed. The function runs from the event loop inside that call.
  gui_test::when_modal([&](QWidget* w) {
    if (w->windowTitle() != QStringLiteral("关于"))
      return false;
    seen_modal = true;
    EXPECT_TRUE(window_loaded(105));
    // Clicks on the owner go nowhere while the modal window is up.
    click_through_window_system({104, 20});
    EXPECT_EQ(modal::owner_clicks, 0);
    // This is what lets the load_window call below return.
    w->close();
    return true;
  });
  // Should the window not be modal, nothing above would close it.
  QTimer rescue;
  // The timer is local, so it goes away with the test and cannot fire into a later one.
  rescue.setSingleShot(true);
  QObject::connect(&rescue, &QTimer::timeout, [] { destroy_window(105); });
  rescue.start(10000);
  // The result is true even though the window has already been closed and unloaded by the time it
  // arrives.
  EXPECT_TRUE(load_window(about, true, 104));
  EXPECT_TRUE(seen_modal);
  EXPECT_FALSE(window_loaded(105));
  EXPECT_TRUE(window_loaded(104));
  // The same click now counts. This shows that the earlier one was held back by the modal window
  // and had not simply missed the button.
  click_through_window_system({104, 20});
  EXPECT_EQ(modal::owner_clicks, 1);
}

TEST_F(Windows, MessageLoopEndsWhenTheLastWindowIsDestroyed) {
  ASSERT_TRUE(load_window(sample_window(101)));
  ASSERT_TRUE(load_window(sample_window(102)));
  // Queued before the loop starts and run once it does. The second step is queued separately to
  // give the loop a turn after the first close: if it ended there, window 102 would still be
  // loaded and the check below would fail.
  QTimer::singleShot(0, [] {
    widget_of({101, 0})->close();
    QTimer::singleShot(0, [] {
      // One window left: the loop must still run.
      EXPECT_TRUE(window_loaded(102));
      destroy_window(102);
    });
  });
  run_message_loop();
  EXPECT_FALSE(window_loaded(101));
  EXPECT_FALSE(window_loaded(102));
  run_message_loop();  // nothing loaded: returns at once
}

} // namespace
