#pragma once
// The program's global records. They live for the whole run and are shared
// by the user-interface thread, the player reader thread and the cut jobs;
// each has one writer at a time, except the position text, which is only
// touched through replace_position_text and copy_position_text.
#include "runtime/process.h"

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

// The player that runs now; PLAY ends it before it starts the next one.
extern rt::Child g_player_process;
// What every player is given as its standard input, output and error.
extern rt::ChildIo g_player_startup;

// The player command pipe: every player reads the read end, the program
// writes slave commands into the write end.
extern rt::Fd& g_player_in_read;
extern rt::Fd& g_player_in_write;
// The player output pipe: every player writes into the write end, the player
// reader reads the read end.
extern rt::Fd& g_player_out_read;
extern rt::Fd& g_player_out_write;
// The player reader makes both pipes once, on its own thread; until then
// player_pipe_end gives -1 for every end, and afterwards the descriptor.
// The ends are never destroyed: the reader waits on one of them until the
// process is gone.
extern std::atomic<bool> g_player_pipes_made;
int player_pipe_end(const rt::Fd& end);

// File names of the external programs in the program's folder. Written on
// the user-interface thread when the main window is made and released at the
// end, both under g_program_names_lock; a cut job, which may still run then,
// reads them through program_name.
extern std::string g_player_name;
extern std::string g_converter_copy_name;
extern std::string g_converter_encode_name;
extern std::mutex g_program_names_lock;
std::string program_name(const std::string& name);

// Seconds of the loaded file; 0 until a file is played.
extern std::atomic<double> g_duration;
// The paths that g_duration and the facts text in 编辑框6 were taken from;
// empty until one was. A cut or a plan for another path takes that file's
// own. User-interface thread only.
extern std::string g_duration_path;
extern std::string g_facts_path;

// Clock time text of the playback position; empty until the player reports.
extern std::string g_position_text;
extern std::mutex g_position_text_lock;
void replace_position_text(std::string_view text);
std::string copy_position_text();

// The last cut job thread started; nobody waits on it.
extern std::atomic<std::thread::id> g_last_job_thread;
