// Property reads and writes from any thread: the store answers and takes the
// value at once; the widget follows on the user-interface thread.
#include "runtime/gui/internal.h"
#include "runtime/gui/store.h"

namespace rt::gui {
namespace {

void follow(Control control, int index, detail::Written written) {
  if (!written.any)
    return;
  if (detail::on_ui_thread())
    detail::refresh_now(control, index, written.also);
  else
    detail::post_to_ui([control, index, also = std::move(written.also)] {
      detail::refresh_now(control, index, also);
    });
}

} // namespace

int get_int(Control control, int index) {
  return detail::Store::instance().get_int(control, index);
}

std::string get_text(Control control, int index) {
  return detail::Store::instance().get_text(control, index);
}

void set_int(Control control, int index, int value) {
  follow(control, index, detail::Store::instance().set_int(control, index, value));
}

void set_text(Control control, int index, std::string_view text) {
  follow(control, index, detail::Store::instance().set_text(control, index, text));
}

} // namespace rt::gui
