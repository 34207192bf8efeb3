// Start-up of the program: the time from starting the process until its main
// window is mapped, and the resident memory of the idle program a second
// later, over a few runs; the medians against the goals as ratios.
//   cmake --build build --target bench_startup && build/bench/bench_startup [program] [runs]
// The program defaults to build/bin/morvale, the runs to 7. Without DISPLAY
// it starts an Xvfb of its own on a free display. The map is seen as the X
// server's event, not by polling.
// Goal: window mapped within 0.15 s, idle resident memory within 50 MB.
#include "support/bench.h"

#include <X11/Xlib.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kGoalSeconds = 0.15;
constexpr double kGoalMegabytes = 50.0;
// Compared byte for byte with the window's name, so a change of the program's title must be made
// here too, or the first run waits its full 20 s and fails.
constexpr const char* kTitle = "MorvaleV2.8";

// Starts argv[0] as a path, without a PATH search, in this process's environment overlaid with
// extra_env; gives -1 when it cannot be started. The caller must reap the child.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env) {
  std::vector<std::string> env_text(extra_env);
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    // The key keeps its "=", so an extra "DISPLAY=:99" replaces "DISPLAY=:0" but leaves a variable
    // whose name merely begins with DISPLAY alone.
    const std::string key = entry.substr(0, entry.find('=') + 1);
    const bool replaced = std::any_of(extra_env.begin(), extra_env.end(),
                                      [&](const std::string& x) { return x.starts_with(key); });
    if (!replaced)
      env_text.push_back(entry);
  }
  // These arrays only borrow the strings' buffers, so env_text has to be complete before the first
  // pointer is taken: a later push_back could move the strings.
  std::vector<char*> args, env;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env_text)
    env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawn(&pid, argv[0].c_str(), nullptr, nullptr, args.data(), env.data()) != 0)
    return -1;
  return pid;
}

// An Xvfb on a display it picks itself, told back through -displayfd.
struct OwnServer {
  pid_t pid = -1;
  std::string display;

  bool start() {
    int ends[2];
    if (::pipe(ends) != 0)
      return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 3 in the child is the one named after -displayfd below.
    posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
    const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", nullptr};
    const int spawned = ::posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (spawned != 0) {
      ::close(ends[0]);
      return false;
    }
    char number[16] = {};
    pollfd ready{ends[0], POLLIN, 0};
    // Waits up to 10 s for the number. With this process's write end closed, an Xvfb that dies
    // early ends the pipe, so the read gives 0 and the start fails without the full wait. The byte
    // left out of the read keeps the text terminated for atoi, which turns "99\n" into 99 and the
    // display into ":99".
    const bool told = ::poll(&ready, 1, 10000) == 1 && ::read(ends[0], number, sizeof number - 1) > 0;
    ::close(ends[0]);
    if (!told)
      return false;
    display = ":" + std::to_string(std::atoi(number));
    return true;
  }

  // Also covers a start that failed after the spawn, since pid is set by then. The wait leaves no
  // zombie behind.
  ~OwnServer() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }
};

bool titled(Display* x, Window window) {
  char* name = nullptr;
  // Xlib allocates the name, so it is freed below whether or not it matches.
  const bool match = XFetchName(x, window, &name) != 0 && name != nullptr && std::strcmp(name, kTitle) == 0;
  if (name != nullptr)
    XFree(name);
  return match;
}

// Waits for the map of a top-level window with the program's title.
std::optional<Window> wait_for_map(Display* x, Clock::time_point deadline) {
  // The queue is drained before each poll because Xlib may already have read events off the
  // socket; polling first could sleep while the awaited map sits in the queue.
  while (Clock::now() < deadline) {
    while (XPending(x) > 0) {
      XEvent event;
      XNextEvent(x, &event);
      if (event.type == MapNotify && titled(x, event.xmap.window))
        return event.xmap.window;
    }
    pollfd ready{ConnectionNumber(x), POLLIN, 0};
    // Negative once the deadline has passed; clamped to 0 below, as poll takes a negative timeout
    // as waiting without end.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    ::poll(&ready, 1, static_cast<int>(std::max<long long>(left, 0)));
  }
  return std::nullopt;
}

double resident_megabytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmRSS:"))
      return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

// Asks the program to close its window itself, as a window manager's close button does, so that it
// can end with its own exit code. The flush matters: the caller next blocks in waitpid, and a
// request still in Xlib's buffer would never reach the program.
void close_window(Display* x, Window window) {
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window;
  message.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  message.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, window, False, NoEventMask, &message);
  XFlush(x);
}

} // namespace

int main(int argc, char** argv) {
  const std::string program = argc > 1 ? argv[1] : std::string(MORVALE_BIN_DIR) + "/morvale";
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;

  OwnServer server;
  std::string display = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
  if (display.empty()) {
    if (!server.start()) {
      std::fprintf(stderr, "startup bench: cannot start Xvfb\n");
      return 1;
    }
    display = server.display;
  }
  Display* x = XOpenDisplay(display.c_str());
  if (x == nullptr) {
    std::fprintf(stderr, "startup bench: cannot open display %s\n", display.c_str());
    return 1;
  }
  // Map events of the root's direct children are reported to this connection. The sync makes the
  // server take the selection before any program starts, so no map is missed.
  XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
  XSync(x, False);

  std::vector<double> seconds, megabytes;
  for (int run = 1; run <= runs; ++run) {
    // Discards events left over from the previous run, whose window carried the same title.
    XSync(x, True);
    const Clock::time_point start = Clock::now();
    // DISPLAY is passed explicitly because an Xvfb started here is not in this process's own
    // environment.
    const pid_t pid = spawn({program}, {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb"});
    if (pid < 0) {
      std::fprintf(stderr, "startup bench: cannot start %s\n", program.c_str());
      return 1;
    }
    const std::optional<Window> window = wait_for_map(x, start + std::chrono::seconds(20));
    // Taken before the one-second idle wait, which therefore does not count as start-up time.
    const double mapped = std::chrono::duration<double>(Clock::now() - start).count();
    if (!window) {
      std::fprintf(stderr, "startup bench: run %d: no window \"%s\" within 20 s\n", run, kTitle);
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double rss = resident_megabytes(pid);
    close_window(x, *window);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A death by signal is shown the way shells do: signal 11 gives 139.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("run %d: window mapped after %.3f s, resident %.1f MB, exit code %d\n", run, mapped, rss, code);
    seconds.push_back(mapped);
    megabytes.push_back(rss);
  }
  // Closed while the server still runs; an Xvfb started here is ended only when main returns.
  XCloseDisplay(x);

  const double time_median = bench::median(seconds), memory_median = bench::median(megabytes);
  std::printf("start-up time    median %.3f s  / goal %.2f s  = %.2f\n", time_median, kGoalSeconds,
              time_median / kGoalSeconds);
  std::printf("resident memory  median %.1f MB / goal %.0f MB  = %.2f\n", memory_median, kGoalMegabytes,
              memory_median / kGoalMegabytes);
  return 0;
}
