#include "morvale/startup.h"
#include "morvale/tolvex_binding.h"
#include "runtime/gui/gui.h"

int main(int argc, char** argv) {
  start_routine(argc, argv);
  // The runtime's end: exit routines first, the library after them.
  rt::gui::run_exit_routines();
  release_library_bindings();
  return 0;
}
