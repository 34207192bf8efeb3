// SIGTERM, SIGINT and SIGHUP end the program by the road the user's closing
// of its windows takes. The handler only writes a byte into a pipe; the
// user-interface thread reads it and closes the windows.
#include "runtime/gui/internal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace rt::gui {
namespace {

// Set before any handler is installed, never changed after. Atomic, as the
// handler may run on any thread; lock-free, so the handler may read it.
std::atomic<int> wake_fd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

void on_signal(int) {
  const int saved = errno;
  const char byte = 0;
  // A full pipe already holds a wake-up that has not been read.
  (void)!::write(wake_fd.load(), &byte, 1);
  errno = saved;
}

} // namespace

void close_windows_on_signals() {
  if (!detail::on_ui_thread() || wake_fd.load() >= 0)
    return;
  int ends[2];
  // Close-on-exec: no child gets the pipe.
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
    return;
  wake_fd.store(ends[1]);
  auto* notifier =
      new QSocketNotifier(ends[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [read_fd = ends[0]] {
    char bytes[64];
    while (::read(read_fd, bytes, sizeof bytes) > 0) {
    }
    detail::close_every_window();
  });

  // Caught, not blocked: a blocked mask would pass to every thread started
  // later and to every child, while a caught signal is back to its default
  // in a child after exec. With SA_RESTART most calls the handler interrupts
  // on other threads go on by themselves.
  struct sigaction action = {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction was = {};
    // One the program was started to ignore (nohup, say) stays ignored.
    if (::sigaction(signal_number, nullptr, &was) == 0 && was.sa_handler == SIG_IGN)
      continue;
    ::sigaction(signal_number, &action, nullptr);
  }
}

} // namespace rt::gui
