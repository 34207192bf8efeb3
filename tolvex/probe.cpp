#include "tolvex/probe.h"

#include "common/text_between.h"
#include "runtime/fatal.h"
#include "runtime/process.h"
#include "runtime/text.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace tolvex {
namespace {

constexpr std::size_t kReadSize = 260;

// Grows the report by hand so that a report too large for memory ends the
// process with the size it asked for, like every other text of the library.
void make_room(std::string& report, std::size_t more) {
  const std::size_t needed = report.size() + more;
  if (needed <= report.capacity())
    return;
  const std::size_t wanted = std::max(needed, report.capacity() * 2);
  try {
    report.reserve(wanted);
  } catch (const std::bad_alloc&) {
    rt::fatal_out_of_memory(wanted + 1);
  } catch (const std::length_error&) {
    rt::fatal_out_of_memory(wanted + 1);
  }
}

// Appends one decoded chunk: each line feed becomes CR LF.
void append_chunk(std::string& report, std::string_view chunk) {
  make_room(report, chunk.size() * 2);
  for (char c : chunk) {
    if (c == '\n')
      report += '\r';
    report += c;
  }
}

} // namespace

ProbeCommand probe_command(std::string_view media_path, std::string_view converter_folder) {
  ProbeCommand c;
  c.program = std::string(converter_folder) + "/" + kConverterName;
  c.command_line = c.program + " -i \"" + std::string(media_path) + "\"";
  const int slash = rt::find_last_char(c.program, '/');
  c.current_directory = c.program.substr(0, static_cast<std::size_t>(slash));
  c.args = {"-i", std::string(media_path)};
  return c;
}

std::string probe_run(std::string_view media_path, std::string_view converter_folder) {
  // This library's process registry only ever holds probe converters, so
  // this ends one still owned by an unfinished (outer) probe on this thread,
  // never a cut's converter, another program's process or the converter of
  // a probe that runs on another thread.
  rt::end_started_process_by_name_of_this_thread(kConverterName);

  rt::Pipe pipe = rt::make_pipe();
  const ProbeCommand command = probe_command(media_path, converter_folder);
  rt::ChildSpec launch;
  launch.program = command.program;
  launch.args = command.args;
  launch.cwd = command.current_directory;
  // Standard input stays the null device: a hidden converter must never sit
  // on a prompt.
  launch.io = {-1, pipe.write.get(), pipe.write.get()};
  // Without a pipe the converter still runs, its output going nowhere.
  const rt::Child converter = rt::Child::start(launch);
  pipe.write.reset();

  std::string report;
  rt::read_output_to_end(pipe.read.get(), converter, kReadSize,
                         [&report](std::string_view chunk) { append_chunk(report, chunk); });
  pipe.read.reset();

  rt::end_started_process_by_name_of_this_thread(kConverterName);
  return report;
}

std::string duration_text(std::string_view report) {
  return text_between(report, "Duration:", ", ");
}

std::string media_summary(std::string_view report) {
  static constexpr MarkedField fields[] = {
      {"时间:", "Duration:", ", start:", ""},
      {"比特率：", "bitrate: ", " kb/s", ""},
      {"编码：", "Video: ", " (High)", ""},
      {"音频信息：", "Audio:", " Hz,", "/Hz"},
  };
  return marked_lines(report, fields);
}

} // namespace tolvex
