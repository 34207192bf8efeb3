#pragma once
// One hidden converter child whose standard output and standard error share
// one pipe, read to its end chunk by chunk. The media probe keeps the chunks,
// the converter run with progress parses them; both start the child this way.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// How one converter command is started. command_line is the text the system
// writes for it, for display and tests; the child itself gets program and
// args, so a path can never turn into an option.
struct ConverterCommand {
  std::string program;
  std::vector<std::string> args;
  std::string command_line;
};

// A path as one argument of a converter: a relative one gets "./" in front,
// so that it stays a file when it begins with "-" or looks like a protocol
// ("name:..."). An empty path stays empty.
std::string file_argument(std::string_view path);

// Called with each chunk: what one read brought, up to its first zero byte,
// in the system's texts.
using ChunkHandler = std::function<void(std::string_view chunk)>;

// Runs the command with its standard input on the null device, so that the
// converter never waits on a prompt, and returns once the child has ended and
// everything it wrote before that has been read. Between reads the calling
// thread's pending window messages are processed; the waits between them are
// short, so a window stays responsive while a slow converter thinks. The
// child's exit code, or -1 when it could not be started.
int run_converter_child(const ConverterCommand& command, const ChunkHandler& on_chunk);

// The same run for a command that writes one output file. A run into a name
// that another run is writing waits for that run's end before it starts.
// A run fails when it ends with any exit code but 0, and also when the
// converter reports that it could not finish writing its output ("Error
// writing trailer of ...", "Error closing file ...") though it exits with 0;
// such a run gives 1. When nothing was at output_path before a failed run,
// whatever it left under that name is removed: a half-written piece must
// never pass for a finished one. A file that was there before is never
// touched. After end_converter_writes no run starts; it returns -1.
int run_converter_writing(const ConverterCommand& command, std::string_view output_path,
                          const ChunkHandler& on_chunk);

// The program's end: ends every converter that writes an output, removes the
// outputs that were not there before their runs, and lets no later run start.
void end_converter_writes();
