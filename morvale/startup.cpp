// The program's start and end, and the release of its global records.
#include "morvale/startup.h"

#include "morvale/globals.h"
#include "morvale/player_link.h"
#include "morvale/windows.h"
#include "runtime/fatal.h"
#include "runtime/gui/gui.h"
#include "runtime/process.h"
#include "runtime/program.h"

#include <mutex>
#include <string>

namespace {

// Gives the text's memory back, not only its length.
void release(std::string& text) { std::string().swap(text); }

} // namespace

int start_routine(int& argc, char** argv) {
  rt::gui::init(argc, argv);
  // Ended by a signal, the program still ends its children and runs its
  // exit routine.
  rt::gui::close_windows_on_signals();
  // A player that plays to its end is nobody's to wait for.
  rt::reap_children_as_they_end();
  rt::gui::register_exit_routine(exit_routine);
  if (!rt::gui::load_window(main_window_template()))
    rt::fatal_error("载入启动窗口失败");
  rt::gui::run_message_loop();
  return 0;
}

void exit_routine() {
  g_player_process = rt::Child{};
  g_player_startup = rt::ChildIo{};
  {
    std::lock_guard hold(g_program_names_lock);
    release(g_player_name);
    release(g_converter_copy_name);
  }
  {
    std::lock_guard hold(g_position_text_lock);
    release(g_position_text);
  }
  {
    std::lock_guard hold(g_program_names_lock);
    release(g_converter_encode_name);
  }
}

void on_main_window_created() {
  rt::gui::register_drop_target(拖放对象1, kMainWindow);
  {
    std::lock_guard hold(g_program_names_lock);
    g_converter_copy_name = "vornex.exe";
    g_converter_encode_name = "talvik.exe";
    g_player_name = "quillan.exe";
  }
  // The window is made once per run; a test that loads it again must not
  // start a second reader on new pipes under the first.
  static std::once_flag reader_started;
  std::call_once(reader_started, [] { rt::gui::start_thread(player_reader); });
}

void on_main_window_destroyed() {
  // Every one of them, not one of each name: PLAY pressed during a probe, or
  // a plan asked for meanwhile, nests one wait in another, and each waits on
  // a converter of its own; the program can end only once all of them have.
  // Only programs this process started itself: an unrelated program that
  // happens to carry one of these names is left alone. The library starts
  // its probes' converters through its own copy of the runtime, which this
  // one does not know; they are found as our children started from our
  // folder.
  for (const std::string* name : {&g_converter_copy_name, &g_converter_encode_name, &g_player_name}) {
    rt::end_every_started_process_by_name(*name);
    rt::end_children_started_as(rt::program_folder() + "/" + *name);
  }
  rt::gui::destroy_window(kMainWindow);
}
