// Clip marks: "{" and "}" take the playback position into the time boxes.
#include "morvale/selection_marks.h"

#include "morvale/globals.h"
#include "morvale/windows.h"
#include "runtime/gui/gui.h"
#include "runtime/round.h"

namespace {

constexpr double kBarScale = 292.0;
constexpr double kBarOffset = 6.0;

// The reader thread may move the slider at any moment; each use reads anew.
double current_mark_point() {
  return mark_point(get_int(滑块条1, prop::slider_position), get_int(滑块条1, prop::slider_maximum));
}

// Truncation toward zero. A slider without range gives no finite point; that
// bar is written as 0.
int bar_pixels(double value) { return rt::truncate_finite_to_int(value); }

} // namespace

double mark_point(int position, int maximum) {
  return (static_cast<double>(position) * kBarScale) / static_cast<double>(maximum);
}

void take_start() {
  if (get_text(编辑框1, prop::content).empty())
    return;
  set_text(编辑框_开始时间, prop::content, copy_position_text());
  set_int(标签3, prop::width, bar_pixels(kBarScale - current_mark_point()));
  set_int(标签3, prop::left, bar_pixels(current_mark_point() + kBarOffset));
}

void take_end() {
  if (get_text(编辑框1, prop::content).empty())
    return;
  set_text(编辑框_结束时间, prop::content, copy_position_text());
  const double x = current_mark_point();
  const int left = get_int(标签3, prop::left);
  set_int(标签3, prop::width, bar_pixels((x - left) + kBarOffset));
}

void reset_selection() {
  set_int(滑块条1, prop::slider_position, 0);
  set_int(标签3, prop::left, 12);
  set_int(标签3, prop::width, 287);
  set_text(编辑框_开始时间, prop::content, "");
  set_text(编辑框_结束时间, prop::content, "");
}
