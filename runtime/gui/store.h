#pragma once
// The property values of every loaded control, under one lock. Reads and
// writes from any thread meet here; the widgets only ever mirror it, on the
// user-interface thread.
#include "runtime/gui/gui.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rt::gui::detail {

struct Slot {
  Kind kind = Kind::label;
  int parent = 0;  // shape box holding it; radios with one parent form a group
  int left = 0, top = 0, width = 0, height = 0;
  int tag = 0, visible = 1, disabled = 0, mouse_pointer = 0;
  std::string text;  // code page 936
  int bar_position = 0;
  int checked = 0;
  int slider_maximum = 0, slider_position = 0;
};

// What a property write changed, so that the caller knows which widgets to
// bring up to date.
struct Written {
  bool any = false;
  std::vector<int> also;  // other controls of the window whose value changed (radio group)
};

class Store {
public:
  static Store& instance();

  void add_window(int window, std::vector<std::pair<int, Slot>> initial);
  void remove_window(int window);
  bool has_window(int window);

  std::optional<Slot> slot(Control control);
  int get_int(Control control, int index);
  std::string get_text(Control control, int index);
  Written set_int(Control control, int index, int value);
  Written set_text(Control control, int index, std::string_view text);

  // Values that follow the user's actions on the widgets.
  void user_text(Control control, std::string text);
  void user_checked(Control control, bool checked);
  void user_slider_position(Control control, int position);

private:
  Store() = default;
  Slot* find(Control control);
  Written write_int(Control control, Slot& s, int index, int value);

  std::mutex mutex_;
  std::map<std::pair<int, int>, Slot> slots_;
};

// Whether a kind of control has a property at an index, and whether it is a
// text there.
bool has_property(Kind kind, int index);
bool is_text_property(Kind kind, int index);

} // namespace rt::gui::detail
