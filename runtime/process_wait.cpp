#include "runtime/process.h"

#include <poll.h>

#include <cerrno>

namespace rt {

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
