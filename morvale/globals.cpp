// The program's global records, shared by its threads.
#include "morvale/globals.h"

// Holds the state shared between the user-interface thread, the player reader and the cut jobs,
// using atomics for single values and mutexes for the program names and the position text.
rt::Child g_player_process;
rt::ChildIo g_player_startup;

rt::Fd& g_player_in_read = *new rt::Fd;
rt::Fd& g_player_in_write = *new rt::Fd;
rt::Fd& g_player_out_read = *new rt::Fd;
rt::Fd& g_player_out_write = *new rt::Fd;
std::atomic<bool> g_player_pipes_made{false};

int player_pipe_end(const rt::Fd& end) {
  // Acquire pairs with the release store in player_reader: whoever sees true also sees the
  // finished descriptors.
  return g_player_pipes_made.load(std::memory_order_acquire) ? end.get() : -1;
}

std::string g_player_name;
std::string g_converter_copy_name;
std::string g_converter_encode_name;
std::mutex g_program_names_lock;

std::string program_name(const std::string& name) {
  std::lock_guard hold(g_program_names_lock);
  // The copy is made before the lock is released.
  return name;
}

std::atomic<double> g_duration{0.0};
std::string g_duration_path;
std::string g_facts_path;

std::string g_position_text;
std::mutex g_position_text_lock;

std::atomic<std::thread::id> g_last_job_thread;

void replace_position_text(std::string_view text) {
  std::lock_guard hold(g_position_text_lock);
  g_position_text.assign(text);
}

std::string copy_position_text() {
  std::lock_guard hold(g_position_text_lock);
  return g_position_text;
}
