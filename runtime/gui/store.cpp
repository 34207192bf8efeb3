/*
 * Keeps property values in one ordered map keyed by window and control identifier, where
 * identifier 0 stands for the window itself. A read or write locks the mutex, finds the slot, asks
 * has_property whether that kind of control has the index, then goes either to the text or to a
 * number field, converting between the two as the caller's type requires. Writes report through
 * Written which widgets must follow; the user_ calls report nothing, since there the widget
 * changed first. find and write_int expect the mutex to be held already, and it is not recursive,
 * so they must not call the locking methods.
 */
#include "runtime/gui/store.h"

#include "runtime/text.h"

#include <algorithm>
#include <climits>

namespace rt::gui::detail {

bool has_property(Kind kind, int index) {
  if (index >= prop::left && index <= prop::mouse_pointer)
    return true;
  switch (index) {
  case prop::content:
    return kind == Kind::window || kind == Kind::edit_box || kind == Kind::label ||
           kind == Kind::transparent_label || kind == Kind::super_button ||
           kind == Kind::radio_box;
  case prop::bar_position:
    return kind == Kind::bar;
  case prop::checked:  // also the slider's maximum
    return kind == Kind::radio_box || kind == Kind::slider;
  case prop::slider_position:
    return kind == Kind::slider;
  default:
    return false;
  }
}

bool is_text_property(Kind kind, int index) {
  return index == prop::content && has_property(kind, index);
}

Store& Store::instance() {
  // Never destroyed: job threads may still read properties while the process
  // runs its static destructors.
  static Store* store = new Store;
  return *store;
}

// An entry already stored under the same window and identifier is overwritten, so of duplicate
// identifiers in the list the last one wins.
void Store::add_window(int window, std::vector<std::pair<int, Slot>> initial) {
  std::lock_guard lock(mutex_);
  for (auto& [id, slot] : initial)
    slots_[{window, id}] = std::move(slot);
}

void Store::remove_window(int window) {
  std::lock_guard lock(mutex_);
  // Keys sort by window first, so the search from INT_MIN lands on the window's lowest identifier,
  // even a negative one, and its entries follow without a gap.
  auto it = slots_.lower_bound({window, INT_MIN});
  while (it != slots_.end() && it->first.first == window)
    it = slots_.erase(it);
}

bool Store::has_window(int window) {
  std::lock_guard lock(mutex_);
  return slots_.count({window, 0}) != 0;
}

// The pointer is good only while the caller holds the lock, as remove_window may erase the slot
// afterwards.
Slot* Store::find(Control control) {
  auto it = slots_.find({control.window, control.id});
  return it == slots_.end() ? nullptr : &it->second;
}

// Hands out a copy, so the caller can go on using the values after the lock is released.
std::optional<Slot> Store::slot(Control control) {
  std::lock_guard lock(mutex_);
  if (Slot* s = find(control))
    return *s;
  return std::nullopt;
}

namespace {

int int_of(const Slot& s, int index) {
  switch (index) {
  case prop::left: return s.left;
  case prop::top: return s.top;
  case prop::width: return s.width;
  case prop::height: return s.height;
  case prop::tag: return s.tag;
  case prop::visible: return s.visible;
  case prop::disabled: return s.disabled;
  case prop::mouse_pointer: return s.mouse_pointer;
  case prop::bar_position: return s.bar_position;
  case prop::slider_position: return s.slider_position;
  // One index with two meanings: a slider answers with its maximum, another kind with its checked
  // state.
  case 18: return s.kind == Kind::slider ? s.slider_maximum : s.checked;
  default: return 0;
  }
}

} // namespace

int Store::get_int(Control control, int index) {
  std::lock_guard lock(mutex_);
  const Slot* s = find(control);
  if (s == nullptr || !has_property(s->kind, index))
    return 0;
  if (is_text_property(s->kind, index))
    return int_value(s->text);
  return int_of(*s, index);
}

std::string Store::get_text(Control control, int index) {
  std::lock_guard lock(mutex_);
  const Slot* s = find(control);
  if (s == nullptr || !has_property(s->kind, index))
    return {};
  if (is_text_property(s->kind, index))
    return s->text;
  return int_text(int_of(*s, index));
}

Written Store::write_int(Control control, Slot& s, int index, int value) {
  Written w{true, {}};
  switch (index) {
  case prop::left: s.left = value; break;
  case prop::top: s.top = value; break;
  case prop::width: s.width = value; break;
  case prop::height: s.height = value; break;
  case prop::tag: s.tag = value; break;
  // Flags are stored as 0 or 1, so a written 5 reads back as 1.
  case prop::visible: s.visible = value != 0; break;
  case prop::disabled: s.disabled = value != 0; break;
  case prop::mouse_pointer: s.mouse_pointer = value; break;
  case prop::bar_position: s.bar_position = value; break;
  // Writing 40000 stores 32767 and -5 stores 0, while 500 on a slider with maximum 100 stays 500.
  case prop::slider_position:
    // The thumb goes to the value clamped into the range; the property keeps
    // what was written, as far as the control's 16-bit position reaches.
    s.slider_position = std::clamp(value, 0, 32767);
    break;
  case 18:
    if (s.kind == Kind::slider) {
      s.slider_maximum = value;
      break;
    }
    s.checked = value != 0;
    if (s.checked) {
      // With radios 3, 4 and 5 under one parent and 4 checked, checking 5 clears 4 and returns 4
      // in also; 3 was clear already and is not listed. It all happens under one hold of the lock,
      // so no reader sees the change half done. Clearing a radio leaves the others alone.
      for (auto it = slots_.lower_bound({control.window, INT_MIN});
           it != slots_.end() && it->first.first == control.window; ++it) {
        Slot& other = it->second;
        if (it->first.second != control.id && other.kind == Kind::radio_box &&
            other.parent == s.parent && other.checked) {
          other.checked = 0;
          w.also.push_back(it->first.second);
        }
      }
    }
    break;
  default:
    w.any = false;
  }
  return w;
}

Written Store::set_int(Control control, int index, int value) {
  std::lock_guard lock(mutex_);
  Slot* s = find(control);
  if (s == nullptr || !has_property(s->kind, index))
    return {};
  // Text is handled before write_int, which has no case for it and would report that nothing
  // changed.
  if (is_text_property(s->kind, index)) {
    s->text = int_text(value);
    return {true, {}};
  }
  return write_int(control, *s, index, value);
}

Written Store::set_text(Control control, int index, std::string_view text) {
  std::lock_guard lock(mutex_);
  Slot* s = find(control);
  if (s == nullptr || !has_property(s->kind, index))
    return {};
  if (is_text_property(s->kind, index)) {
    s->text = std::string(text);
    return {true, {}};
  }
  return write_int(control, *s, index, int_value(text));
}

// The slot may be gone already: a window's slots are removed before its widgets are deleted, and a
// late change is then dropped.
void Store::user_text(Control control, std::string text) {
  std::lock_guard lock(mutex_);
  if (Slot* s = find(control))
    s->text = std::move(text);
}

// Touches this slot alone; unlike write_int it does not clear the other radios of the group.
void Store::user_checked(Control control, bool checked) {
  std::lock_guard lock(mutex_);
  if (Slot* s = find(control))
    s->checked = checked;
}

void Store::user_slider_position(Control control, int position) {
  std::lock_guard lock(mutex_);
  if (Slot* s = find(control))
    s->slider_position = position;
}

} // namespace rt::gui::detail
