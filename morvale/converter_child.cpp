#include "morvale/converter_child.h"

#include "runtime/messages.h"
#include "runtime/process.h"
#include "runtime/text.h"

namespace {

// A read asks for one byte less than the buffer holds, so a zero byte always
// ends the bytes read.
constexpr std::size_t kBufferSize = 4096;
// Long enough to cost nothing while the converter thinks, short enough that
// the windows stay responsive.
constexpr int kWaitSliceMs = 5;

// One read. A zero byte ends the chunk's text; it is cut from the bytes as the
// converter wrote them, before decoding, so nothing after it reaches the chunk.
void read_chunk(int fd, rt::Utf8StreamDecoder& decoder, const ChunkHandler& on_chunk) {
  char buffer[kBufferSize] = {};
  const long n = rt::read_some(fd, buffer, kBufferSize - 1);
  if (n <= 0)
    return;
  const std::string_view bytes(buffer, static_cast<std::size_t>(n));
  const std::size_t zero = bytes.find('\0');
  std::string chunk = decoder.feed(bytes.substr(0, zero));
  if (zero != std::string_view::npos)
    chunk += decoder.flush();
  on_chunk(chunk);
}

} // namespace

int run_converter_child(const ConverterCommand& command, const ChunkHandler& on_chunk) {
  rt::Pipe pipe = rt::make_pipe();
  rt::ChildSpec launch;
  launch.program = command.program;
  launch.args = command.args;
  launch.io = {-1, pipe.write.get(), pipe.write.get()};
  const rt::Child converter = rt::Child::start(launch);
  pipe.write.reset();

  rt::Utf8StreamDecoder decoder;
  const int fd = pipe.read.get();
  for (;;) {
    if (fd >= 0 && rt::bytes_waiting(fd) > 0) {
      read_chunk(fd, decoder, on_chunk);
    } else if (!converter.running()) {
      // What it wrote just before its end still belongs to its output. A
      // process it left behind holding the pipe is not waited for.
      while (fd >= 0 && rt::bytes_waiting(fd) > 0)
        read_chunk(fd, decoder, on_chunk);
      break;
    } else {
      rt::wait_output_or_end(fd, converter, kWaitSliceMs);
    }
    rt::process_pending_messages();
  }
  const std::string rest = decoder.flush();
  if (!rest.empty())
    on_chunk(rest);
  return converter.valid() ? converter.exit_code() : -1;
}
