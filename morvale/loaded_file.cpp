// The facts and the duration of the loaded file, and the path they belong to.
#include "morvale/loaded_file.h"

#include "morvale/globals.h"
#include "morvale/media_probe.h"
#include "morvale/tolvex_binding.h"
#include "morvale/windows.h"
#include "runtime/gui/gui.h"

void take_facts_of(const std::string& path) {
  set_text(编辑框6, prop::content, media_facts_probe(path));
  g_facts_path = path;
}

void keep_duration_of(const std::string& path, double seconds) {
  g_duration = seconds;
  g_duration_path = path;
}

void take_duration_of(const std::string& path) {
  keep_duration_of(path, duration_probe(path));
  set_text(标签_进行时间, prop::content, mirelo(g_duration));
}

bool take_facts_and_duration_of(const std::string& path) {
  take_facts_of(path);
  // Closed while the converter ran: the window's end has ended it, and no
  // second one may start for a window that is gone, or the program would
  // wait on it before it can end.
  if (!rt::gui::window_loaded(kMainWindow))
    return false;
  take_duration_of(path);
  return true;
}

bool holds_facts_and_duration_of(std::string_view path) { return g_facts_path == path && g_duration_path == path; }
