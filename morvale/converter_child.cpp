// Converter children: started hidden, read to their end, their outputs guarded.
#include "morvale/converter_child.h"

#include "runtime/process.h"
#include "runtime/program.h"
#include "runtime/text.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <list>
#include <mutex>
#include <string>

namespace {

// At most what one read of the converter's output takes.
constexpr std::size_t kReadSize = 4095;
// A converter that was just ended is gone in a moment; the end of the
// program does not wait longer on one.
constexpr int kEndWaitMs = 2000;

rt::Child start_converter(const ConverterCommand& command, const rt::Pipe& pipe) {
  rt::ChildSpec launch;
  launch.program = command.program;
  launch.args = command.args;
  launch.io = {-1, pipe.write.get(), pipe.write.get()};
  return rt::Child::start(launch);
}

// Everything the started converter writes, to its end.
int read_to_end(const rt::Child& converter, rt::Pipe pipe, const ChunkHandler& on_chunk) {
  pipe.write.reset();
  rt::read_output_to_end(pipe.read.get(), converter, kReadSize, on_chunk);
  return converter.valid() ? converter.exit_code() : -1;
}

// What the converter says, at the start of a line, when it could not finish
// writing its output. It exits with 0 after these (a full disk under a
// Matroska output, say), so its exit code alone would pass a damaged piece.
constexpr std::string_view kWriteErrors[] = {"Error writing trailer of ", "Error closing file "};

// Looks for those lines in the converter's report however its reads split
// them. Only at a line start: the report also echoes the file names, which
// may hold anything.
class WriteErrorWatch {
public:
  void feed(std::string_view chunk) {
    if (seen_)
      return;
    const std::string text = tail_ + std::string(chunk);
    for (std::string_view marker : kWriteErrors)
      for (const char line_start : {'\n', '\r'})
        if (text.find(line_start + std::string(marker)) != std::string::npos)
          seen_ = true;
    tail_ = text.substr(text.size() - std::min(text.size(), kLongest));
  }
  bool seen() const { return seen_; }

private:
  static constexpr std::size_t kLongest = std::string_view("Error writing trailer of ").size();
  std::string tail_ = "\n";  // the report's start is a line start too
  bool seen_ = false;
};

// A run writing an output; created when nothing was under its name before.
struct Writing {
  rt::Child converter;
  std::string path;
  bool created = false;
};

struct Writes {
  std::mutex lock;
  std::condition_variable run_ended;
  bool ended = false;
  std::list<Writing> runs;
};

Writes& writes() {
  static Writes instance;
  return instance;
}

// A plain file only: a folder at that name was never the converter's.
void remove_output(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path file(rt::to_utf8(path));
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(file, ignored)))
    std::filesystem::remove(file, ignored);
}

} // namespace

std::string file_argument(std::string_view path) {
  if (path.empty() || path.front() == '/')
    return std::string(path);
  return "./" + std::string(path);
}

int run_converter_child(const ConverterCommand& command, const ChunkHandler& on_chunk) {
  rt::Pipe pipe = rt::make_pipe();
  const rt::Child converter = start_converter(command, pipe);
  return read_to_end(converter, std::move(pipe), on_chunk);
}

int run_converter_writing(const ConverterCommand& command, std::string_view output_path,
                          const ChunkHandler& on_chunk) {
  Writes& w = writes();
  rt::Pipe pipe = rt::make_pipe();
  std::list<Writing>::iterator run;
  {
    // Held from the test to the registration, so that the end never misses
    // a converter. Two runs never write one name at once: a converter looks
    // whether its output is free a moment before it writes it, so one
    // started meanwhile would find it free too and write it again. The later
    // run waits for the earlier one's end and then finds the piece there.
    std::unique_lock hold(w.lock);
    w.run_ended.wait(hold, [&] {
      return w.ended || std::none_of(w.runs.begin(), w.runs.end(),
                                     [&](const Writing& other) { return other.path == output_path; });
    });
    if (w.ended)
      return -1;
    const bool taken = rt::path_exists(output_path);
    run = w.runs.insert(w.runs.end(), Writing{start_converter(command, pipe), std::string(output_path), !taken});
  }
  WriteErrorWatch write_error;
  int code = read_to_end(run->converter, std::move(pipe), [&](std::string_view chunk) {
    write_error.feed(chunk);
    if (on_chunk)
      on_chunk(chunk);
  });
  if (code == 0 && write_error.seen())
    code = 1;
  std::lock_guard hold(w.lock);
  if (code != 0 && run->created)
    remove_output(run->path);
  w.runs.erase(run);
  w.run_ended.notify_all();
  return code;
}

void end_converter_writes() {
  Writes& w = writes();
  std::lock_guard hold(w.lock);
  w.ended = true;
  w.run_ended.notify_all();
  for (const Writing& run : w.runs)
    run.converter.terminate();
  for (const Writing& run : w.runs) {
    // Gone before its name goes, so nothing it writes lands there again.
    run.converter.wait_for_end(kEndWaitMs);
    if (run.created)
      remove_output(run.path);
  }
}
