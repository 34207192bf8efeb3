// The program's entry: the start routine, then its end, in order.
#include "morvale/converter_child.h"
#include "morvale/startup.h"
#include "morvale/tolvex_binding.h"
#include "runtime/gui/gui.h"

#include <cstdio>

#include <unistd.h>

int main(int argc, char** argv) {
  start_routine(argc, argv);
  // No piece a converter was still writing may stay behind as if finished.
  end_converter_writes();
  // The runtime's end: exit routines first, the library after them.
  rt::gui::run_exit_routines();
  release_library_bindings();
  // Cut jobs and the player reader are not waited for: the process ends with
  // them, before any static object they may still use is destroyed.
  std::fflush(nullptr);
  ::_exit(0);
}
