#include "runtime/process.h"

#include "runtime/messages.h"
#include "runtime/text.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include <poll.h>

#include <algorithm>
#include <cerrno>

namespace rt {
namespace {

constexpr std::size_t kBufferSize = 4096;
// Long enough to cost nothing while the child thinks, short enough that the
// caller's windows stay responsive.
constexpr int kWaitSliceMs = 5;

// How long one wait may last. Window messages for this thread need the short
// slice, and so does a child without a pidfd, whose end only a later look
// sees. Otherwise output and the child's end both wake the wait, so a job's
// thread sleeps until one comes instead of waking 200 times a second for
// nothing.
int wait_slice_ms(const Child& child) {
  if (child.end_fd() < 0)
    return kWaitSliceMs;
  // Asked only where an application runs, as process_pending_messages asks.
  const bool has_messages =
      QCoreApplication::instance() != nullptr && QAbstractEventDispatcher::instance() != nullptr;
  return has_messages ? kWaitSliceMs : -1;
}

using ChunkHandler = std::function<void(std::string_view)>;

// One read of at most `size` bytes; the count read, 0 or less when nothing
// was. A zero byte ends the chunk. It is cut off from the bytes as the child
// wrote them, before decoding, so that nothing after it, not even the start
// of a character split across two reads, reaches the chunk.
long read_chunk(int fd, Utf8StreamDecoder& decoder, std::size_t size, const ChunkHandler& on_chunk) {
  char buffer[kBufferSize] = {};
  const long n = read_some(fd, buffer, std::min(size, kBufferSize - 1));
  if (n <= 0)
    return n;
  const std::string_view bytes(buffer, static_cast<std::size_t>(n));
  const std::size_t zero = bytes.find('\0');
  std::string chunk = decoder.feed(bytes.substr(0, zero));
  if (zero != std::string_view::npos)
    chunk += decoder.flush();
  on_chunk(chunk);
  return n;
}

// What waits in the pipe at this moment, and nothing that arrives meanwhile.
void read_waiting(int fd, Utf8StreamDecoder& decoder, std::size_t read_size, const ChunkHandler& on_chunk) {
  if (fd < 0)
    return;
  for (std::size_t left = bytes_waiting(fd); left > 0;) {
    const long n = read_chunk(fd, decoder, std::min(left, read_size), on_chunk);
    if (n <= 0)
      return;
    left -= std::min(left, static_cast<std::size_t>(n));
  }
}

} // namespace

void read_output_to_end(int fd, const Child& child, std::size_t read_size, const ChunkHandler& on_chunk) {
  Utf8StreamDecoder decoder;
  for (;;) {
    // Asked before every read, not only when the pipe is empty: a pipe that
    // someone else keeps full must not hide the child's end.
    if (!child.running()) {
      // Everything it wrote before its end is in the pipe by now.
      read_waiting(fd, decoder, read_size, on_chunk);
      break;
    }
    if (fd >= 0 && bytes_waiting(fd) > 0)
      read_chunk(fd, decoder, read_size, on_chunk);
    else
      wait_output_or_end(fd, child, wait_slice_ms(child));
    process_pending_messages();
  }
  const std::string rest = decoder.flush();
  if (!rest.empty())
    on_chunk(rest);
}

void wait_output_or_end(int fd, const Child& child, int timeout_ms) {
  pollfd fds[2];
  nfds_t count = 0;
  if (fd >= 0) {
    fds[count++] = {fd, POLLIN, 0};
    // A hung-up pipe stays "readable" for ever; asking it again would spin.
    pollfd probe{fd, POLLIN, 0};
    if (::poll(&probe, 1, 0) == 1 && (probe.revents & POLLHUP) && !(probe.revents & POLLIN))
      count = 0;
  }
  const int end = child.end_fd();
  if (end >= 0)
    fds[count++] = {end, POLLIN, 0};
  if (count == 0) {
    ::poll(nullptr, 0, timeout_ms);
    return;
  }
  while (::poll(fds, count, timeout_ms) < 0 && errno == EINTR) {
  }
}

} // namespace rt
