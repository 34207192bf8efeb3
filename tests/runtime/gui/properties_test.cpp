// Property reads and writes by index, on the user-interface thread and from
// other threads.
#include "support.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <variant>

namespace {

using namespace rt::gui;
using gui_test::settle;
using gui_test::wait_for;
using gui_test::widget_of;

// Window id used by all tests here; {W, 0} is the window itself.
constexpr int W = 201;

using gui_test::control;

namespace changes {
std::atomic<int> count{0};
// Set once and never cleared by the handler, so a single call on the wrong thread is still visible
// at the end of the test.
std::atomic<bool> off_ui_thread{false};
void edit_changed() {
  ++count;
  if (!detail::on_ui_thread())
    off_ui_thread = true;
}
} // namespace changes

// A window with one control for each group of properties under test. Only the edit box has a
// handler, so changes::count counts nothing but its changes.
WindowTemplate property_window() {
  WindowTemplate w;
  w.id = W;
  w.title = "属性";
  w.width = 400;
  w.height = 300;
  auto edit = control(1, Kind::edit_box, 10, 10, 120, 24);
  edit.on_change = changes::edit_changed;
  auto label = control(2, Kind::label, 10, 40, 80, 20);
  label.text = "标签";
  auto radio_a = control(3, Kind::radio_box, 10, 70, 80, 20);
  radio_a.checked = true;
  auto radio_b = control(4, Kind::radio_box, 10, 95, 80, 20);
  auto slider = control(5, Kind::slider, 0, 120, 313, 24);
  slider.minimum = 1;
  slider.maximum = 100;
  slider.position = 1;
  auto bar = control(6, Kind::bar, 10, 150, 300, 24);
  auto button = control(7, Kind::super_button, 10, 180, 40, 24);
  auto shape = control(8, Kind::shape_box, 200, 10, 100, 100);
  w.controls = {edit, label, radio_a, radio_b, slider, bar, button, shape};
  return w;
}

class Properties : public testing::Test {
protected:
  void SetUp() override {
    // Reset before the window is loaded, as the counters outlive the single test.
    changes::count = 0;
    changes::off_ui_thread = false;
    ASSERT_TRUE(load_window(property_window()));
  }
  void TearDown() override {
    destroy_window(W);
    settle();
  }
};

using Value = std::variant<int, std::string>;

// The rows run in order on one window and build on each other: the label hidden by a width of 0
// comes back with a later row, and the slider positions rely on the maximum set before them. Mind
// this when inserting or moving a row.
TEST_F(Properties, WritesReadBackAndReachTheWidget) {
  struct Row {
    const char* name;
    int id, index;
    // Kept apart because a property may read back differently from what was written, in value or
    // in type.
    Value written, read;
    std::function<bool()> widget_shows;
  };
  auto label = [] { return widget_of<QLabel>({W, 2}); };
  auto slider = [] { return widget_of<QSlider>({W, 5}); };
  auto bar = [] { return widget_of<QProgressBar>({W, 6}); };
  // The property and the widget may differ. A width of -6 reads back as -6 while the label is
  // hidden, and a bar at 150 shows 100. Other values are changed when stored: visible 5 reads as
  // 1, slider position 40000 as 32767 and -3 as 0. Text and numbers convert both ways. A write to
  // an index the control lacks, or to an unknown control, is ignored and reads as 0 or as empty
  // text.
  const Row rows[] = {
      {"left", 2, prop::left, 33, 33, [&] { return label()->x() == 33; }},
      {"top", 2, prop::top, 44, 44, [&] { return label()->y() == 44; }},
      {"width", 2, prop::width, 90, 90, [&] { return label()->width() == 90; }},
      {"height", 2, prop::height, 7, 7, [&] { return label()->height() == 7; }},
      {"width 0 shows nothing", 2, prop::width, 0, 0, [&] { return label()->isHidden(); }},
      {"negative width kept", 2, prop::width, -6, -6, [&] { return label()->isHidden(); }},
      {"width back", 2, prop::width, 80, 80, [&] { return label()->isVisible(); }},
      {"tag", 2, prop::tag, 77, 77, [] { return true; }},
      {"hidden", 2, prop::visible, 0, 0, [&] { return label()->isHidden(); }},
      {"visible", 2, prop::visible, 5, 1, [&] { return label()->isVisible(); }},
      {"disabled", 7, prop::disabled, 1, 1, [] { return !widget_of({W, 7})->isEnabled(); }},
      {"enabled", 7, prop::disabled, 0, 0, [] { return widget_of({W, 7})->isEnabled(); }},
      {"mouse pointer", 2, prop::mouse_pointer, 3, 3, [] { return true; }},
      {"edit content", 1, prop::content, std::string("中文 abc "), std::string("中文 abc "),
       [] { return widget_of<QLineEdit>({W, 1})->text() == QStringLiteral("中文 abc "); }},
      {"label caption", 2, prop::content, std::string("相等的段落"), std::string("相等的段落"),
       [&] { return label()->text() == QStringLiteral("相等的段落"); }},
      {"radio caption", 3, prop::content, std::string("分割为："), std::string("分割为："),
       [] { return widget_of<QRadioButton>({W, 3})->text() == QStringLiteral("分割为："); }},
      {"button caption", 7, prop::content, std::string("}"), std::string("}"),
       [] { return widget_of<QPushButton>({W, 7})->text() == QStringLiteral("}"); }},
      {"window title", 0, prop::content, std::string("关于"), std::string("关于"),
       [] { return widget_of({W, 0})->windowTitle() == QStringLiteral("关于"); }},
      {"caption as a number", 2, prop::content, 42, std::string("42"),
       [&] { return label()->text() == QStringLiteral("42"); }},
      {"bar", 6, prop::bar_position, 50, 50, [&] { return bar()->value() == 50; }},
      {"bar above 100 shows full", 6, prop::bar_position, 150, 150,
       [&] { return bar()->value() == 100; }},
      {"bar below 0 shows empty", 6, prop::bar_position, -20, -20,
       [&] { return bar()->value() == 0; }},
      {"slider maximum", 5, prop::slider_maximum, 200, 200,
       [&] { return slider()->maximum() == 200; }},
      {"slider position", 5, prop::slider_position, 150, 150,
       [&] { return slider()->value() == 150; }},
      {"slider maximum lowered", 5, prop::slider_maximum, 100, 100,
       [&] { return slider()->maximum() == 100 && slider()->value() == 100; }},
      {"slider position 0", 5, prop::slider_position, 0, 0, [&] { return slider()->value() == 1; }},
      {"slider position beyond 16 bits", 5, prop::slider_position, 40000, 32767,
       [&] { return slider()->value() == 100; }},
      {"slider position negative", 5, prop::slider_position, -3, 0,
       [&] { return slider()->value() == 1; }},
      {"slider position as text", 5, prop::slider_position, std::string("37"), 37,
       [&] { return slider()->value() == 37; }},
      {"index a label lacks", 2, prop::bar_position, 9, 0, [] { return true; }},
      {"caption of a shape box", 8, prop::content, std::string("x"), std::string(""),
       [] { return true; }},
      {"unknown index", 2, 30, 9, 0, [] { return true; }},
      {"unknown control", 99, prop::left, 9, 0, [] { return true; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Control c{W, row.id};
    // The type held by written picks the setter and, below, the type held by read picks the
    // getter. That lets one row write 42 as a number and read it back as "42".
    if (const int* v = std::get_if<int>(&row.written))
      set_int(c, row.index, *v);
    else
      set_text(c, row.index, std::get<std::string>(row.written));
    if (const int* v = std::get_if<int>(&row.read)) {
      EXPECT_EQ(get_int(c, row.index), *v);
    } else {
      EXPECT_EQ(get_text(c, row.index), std::get<std::string>(row.read));
    }
    EXPECT_TRUE(row.widget_shows());
  }
  // The position written by the first row has survived all the later ones, and a number can also
  // be read as text.
  EXPECT_EQ(get_int({W, 2}, prop::left), 33);
  EXPECT_EQ(get_text({W, 2}, prop::left), "33");
  // A window that was never loaded reads like an unknown control: 0 or empty text.
  EXPECT_EQ(get_int({999, 1}, prop::left), 0);
  EXPECT_EQ(get_text({999, 1}, prop::content), "");
}

TEST_F(Properties, CheckingARadioUnchecksTheOtherOfItsGroup) {
  struct Row {
    int id, value;
    int a, b;  // checked states that follow
  };
  // Writing 0 to the checked radio leaves the group with none checked, which a user's click cannot
  // do. The last row repeats the one before it and must change nothing.
  const Row rows[] = {{4, 1, 0, 1}, {3, 1, 1, 0}, {3, 0, 0, 0}, {4, 1, 0, 1}, {4, 1, 0, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "radio " << row.id << " <- " << row.value);
    set_int({W, row.id}, prop::checked, row.value);
    EXPECT_EQ(get_int({W, 3}, prop::checked), row.a);
    EXPECT_EQ(get_int({W, 4}, prop::checked), row.b);
    EXPECT_EQ(widget_of<QRadioButton>({W, 3})->isChecked(), row.a == 1);
    EXPECT_EQ(widget_of<QRadioButton>({W, 4})->isChecked(), row.b == 1);
  }
}

// Two promises are tested: the writing thread reads its own values back at once, and the widgets,
// which belong to the user-interface thread, catch up later.
TEST_F(Properties, WritesFromAnotherThreadReadBackAtOnceAndTheWidgetsFollow) {
  std::atomic<bool> done{false};
  std::atomic<int> mismatches{0};
  std::thread writer([&] {
    for (int i = 0; i <= 100; ++i) {
      const std::string text = "进度 " + std::to_string(i);
      set_text({W, 2}, prop::content, text);
      set_int({W, 6}, prop::bar_position, i);
      set_int({W, 5}, prop::slider_position, i);
      set_text({W, 1}, prop::content, text);
      // Compared right after the writes, when the widgets may still show older values, so the
      // answers cannot depend on them. At i = 0 the slider reads 0, below its minimum of 1.
      if (get_text({W, 2}, prop::content) != text || get_int({W, 6}, prop::bar_position) != i ||
          get_int({W, 5}, prop::slider_position) != i || get_text({W, 1}, prop::content) != text)
        ++mismatches;
    }
    done = true;
  });
  // The user-interface thread runs its loop meanwhile and reads the store.
  EXPECT_TRUE(wait_for([&] {
    (void)get_text({W, 1}, prop::content);
    return done.load();
  }));
  // The writer has set done as its last step, so this join does not hold up the user-interface
  // thread.
  writer.join();
  EXPECT_EQ(mismatches, 0);
  // The writer's end does not mean that the widgets are up to date, so the final state is waited
  // for.
  EXPECT_TRUE(wait_for([] {
    return widget_of<QLabel>({W, 2})->text() == QStringLiteral("进度 100") &&
           widget_of<QProgressBar>({W, 6})->value() == 100 &&
           widget_of<QSlider>({W, 5})->value() == 100 &&
           widget_of<QLineEdit>({W, 1})->text() == QStringLiteral("进度 100");
  }));
  // Each change of the edit box raised its event, on the user-interface
  // thread; writes that arrived together may share one.
  EXPECT_GE(changes::count, 1);
  // The loop runs from 0 to 100 and changes the edit box once a round, so 101 events are the most
  // there can be.
  EXPECT_LE(changes::count, 101);
  EXPECT_FALSE(changes::off_ui_thread);
}

TEST_F(Properties, WriteToAWindowThatWentAwayDoesNothing) {
  std::thread writer([] {
    // Asked for on the writer's thread, so the two writes that follow may meet a window that is
    // about to go or already gone. Either way they must neither crash nor bring it back.
    destroy_window(W);
    set_text({W, 2}, prop::content, "晚了");
    set_int({W, 6}, prop::bar_position, 5);
  });
  // The join blocks the user-interface thread without running its events. None of the writer's
  // three calls may therefore wait for that thread, or the test would hang here.
  writer.join();
  EXPECT_TRUE(wait_for([] { return !window_loaded(W); }));
  // Lets work still queued for the window run, so that a late write would do its harm before the
  // checks.
  settle();
  EXPECT_EQ(get_text({W, 2}, prop::content), "");
  EXPECT_EQ(widget_of({W, 2}), nullptr);
}

} // namespace
