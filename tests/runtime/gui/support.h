#pragma once
// Helpers shared by the GUI layer's tests: encoded pictures, widgets behind
// controls, waiting for the event loop, and finding the modal widget.
#include "runtime/gui/gui.h"
#include "runtime/gui/internal.h"
#include "support/settle.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <vector>

namespace gui_test {

struct Encoded {
  std::vector<unsigned char> bytes;
  rt::gui::Picture picture() const { return {bytes.data(), bytes.size()}; }
};

// Rows packed one after another, in libpng's layout for the colour type.
Encoded encode_png(int width, int height, int colour_type, int bit_depth,
                   const std::vector<unsigned char>& rows);
// 3 components (RGB) or 1 (grey).
Encoded encode_jpeg(int width, int height, int components, const std::vector<unsigned char>& rows);
// An opaque RGB PNG of one colour.
Encoded solid_png(int width, int height, QColor colour);

template <class W = QWidget> W* widget_of(rt::gui::Control control) {
  return dynamic_cast<W*>(rt::gui::detail::control_widget(control));
}

using test_support::settle;
// Waits, running the event loop, until the condition holds; false when it
// did not come about within a generous limit.
bool wait_for(const std::function<bool()>& condition);

// Calls `act` with the active modal widget as soon as there is one, from the
// event loop; until `act` returns true it is asked again.
void when_modal(std::function<bool(QWidget*)> act);

// A control of the given kind and place, the rest as the template defaults.
inline rt::gui::ControlTemplate control(int id, rt::gui::Kind kind, int left, int top, int width,
                                        int height, int parent = 0) {
  rt::gui::ControlTemplate c;
  c.id = id;
  c.kind = kind;
  c.left = left;
  c.top = top;
  c.width = width;
  c.height = height;
  c.parent = parent;
  return c;
}

// The colour a widget paints at a point of its own.
QColor painted(QWidget* widget, QPoint at);

} // namespace gui_test
