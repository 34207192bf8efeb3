// The preview: the player started on PLAY, its slave commands and its reports.
#include "morvale/player_link.h"

#include "common/text_between.h"
#include "morvale/globals.h"
#include "morvale/loaded_file.h"
#include "morvale/selection_marks.h"
#include "morvale/tolvex_binding.h"
#include "morvale/windows.h"
#include "runtime/gui/gui.h"
#include "runtime/process.h"
#include "runtime/program.h"
#include "runtime/text.h"

#include <cstring>

namespace {

constexpr std::size_t kReadBufferSize = 1024;
constexpr std::string_view kPercentAnswer = "\r\nANS_PERCENT_POSITION=";

// The number after the first marker, blanks skipped; 0 when none follows.
double number_after(std::string_view chunk, int marker_position, std::size_t marker_size) {
  const std::size_t from = static_cast<std::size_t>(marker_position - 1) + marker_size;
  return rt::number_value(rt::trim(chunk.substr(from)));
}

// 1-based position of the first "V:" that starts a line of the chunk, or -1.
int line_start_v(std::string_view chunk) {
  if (chunk.starts_with("V:"))
    return 1;
  int first = -1;
  for (std::string_view start : {"\rV:", "\nV:"}) {
    const int at = rt::find_text(chunk, start);
    if (at > 0 && (first < 0 || at + 1 < first))
      first = at + 1;
  }
  return first;
}

void write_slave_command(std::string_view command) {
  // A command is far shorter than what a pipe writes in one piece, so it is
  // written whole or, when no player has read the pipe empty, not at all.
  rt::write_nonblocking(player_pipe_end(g_player_in_write), command);
}

} // namespace

PlayerCommand player_command(std::string_view path, std::uintptr_t window) {
  PlayerCommand c;
  c.program = rt::program_folder() + "/" + g_player_name;
  const std::string wid = rt::int_text(static_cast<long long>(window));
  c.command_line = c.program + " -slave -wid " + wid + " \"" + std::string(path) + "\"";
  // -zoom: the x11 output, the one left where there is no Xv, draws frames
  // unscaled, so a large video would show only its corner in the box.
  // The null sound output last: without a sound device an audio file would
  // not play at all and report no position. "--": a file name that begins
  // with "-" is still a file name.
  c.args = {"-slave", "-wid", wid, "-zoom", "-ao", "pulse,alsa,sdl,null", "--", std::string(path)};
  return c;
}

void play_file() {
  if (get_text(编辑框1, prop::content).empty())
    return;
  set_int(图片框1, prop::visible, 1);
  rt::gui::bring_to_top(图片框1);
  g_player_process.terminate();
  g_player_startup = {player_pipe_end(g_player_in_read), player_pipe_end(g_player_out_write),
                      player_pipe_end(g_player_out_write)};
  const PlayerCommand command = player_command(get_text(编辑框1, prop::content), rt::gui::window_handle(图片框1));
  g_player_process = rt::Child::start({.program = command.program, .args = command.args, .cwd = {}, .io = g_player_startup});
  take_facts_of(get_text(编辑框1, prop::content));
  // Closed while the converter ran: the window's end has ended it, and no
  // second one may start for a window that is gone, or the program would
  // wait on it before it can end.
  if (!rt::gui::window_loaded(kMainWindow))
    return;
  take_duration_of(get_text(编辑框1, prop::content));
  reset_selection();
}

double status_seconds(std::string_view chunk) {
  const int a = rt::find_text(chunk, "A:");
  if (a > 0) {
    const std::string span = rt::trim(text_between(chunk, "A: ", " V:"));
    if (!span.empty())
      return rt::number_value(span);
    // An audio file's status line has no video field.
    return number_after(chunk, a, 2);
  }
  // A video without sound, or no sound device: only the video position.
  const int v = line_start_v(chunk);
  return v > 0 ? number_after(chunk, v, 2) : 0.0;
}

void take_player_output(const char* buffer, std::size_t size) {
  const std::string_view bytes(buffer, ::strnlen(buffer, size));
  // Only ASCII fields are taken out of it; converted all the same, so that a
  // file name in the player's messages cannot shift the character steps.
  const std::string chunk = rt::from_utf8(bytes);
  if (rt::find_text(chunk, "A:") > 0 || line_start_v(chunk) > 0) {
    const std::string position = mirelo(status_seconds(chunk));
    replace_position_text(position);
    set_text(标签_时间, prop::content, position);
  }

  const std::string_view whole(buffer, size);
  if (whole.starts_with(kPercentAnswer)) {
    const std::size_t line_end = whole.find("\r\n", kPercentAnswer.size() - 1);
    const long count = line_end == std::string_view::npos
                           ? -1
                           : static_cast<long>(line_end) - static_cast<long>(kPercentAnswer.size());
    const std::string digits = count >= 1 ? std::string(whole.substr(kPercentAnswer.size(), count)) : "";
    const int percent = rt::int_value(digits);
    if (get_int(滑块条1, prop::slider_position) != percent)
      set_int(滑块条1, prop::slider_position, percent);
  }
}

void player_reader() {
  {
    rt::Pipe command = rt::make_pipe();
    rt::Pipe output = rt::make_pipe();
    g_player_in_read = std::move(command.read);
    g_player_in_write = std::move(command.write);
    g_player_out_read = std::move(output.read);
    g_player_out_write = std::move(output.write);
  }
  g_player_pipes_made.store(true, std::memory_order_release);
  const int fd = g_player_out_read.get();
  // Without a pipe there is nothing to wait for; reading would only spin.
  if (fd < 0)
    return;
  char buffer[kReadBufferSize];
  for (;;) {
    std::memset(buffer, 0, sizeof buffer);
    // This process holds the write end for the whole run, so the read waits
    // for the next player rather than ever seeing the end of the pipe.
    rt::read_some(fd, buffer, sizeof buffer - 1);
    take_player_output(buffer, sizeof buffer);
  }
}

void slider_seek() {
  if (get_text(编辑框1, prop::content).empty())
    return;
  const int position = get_int(滑块条1, prop::slider_position);
  write_slave_command("seek " + rt::int_text(position) + " 1\n");
}

void pause_toggle() { write_slave_command("p\n"); }
