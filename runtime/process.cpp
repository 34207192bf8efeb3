#include "runtime/process.h"

#include "runtime/text.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

extern char** environ;

namespace rt {

Fd& Fd::operator=(Fd&& other) noexcept {
  if (this != &other)
    reset(other.release());
  return *this;
}

int Fd::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

void Fd::reset(int fd) {
  // Not retried on EINTR: Linux has released the descriptor by then.
  if (fd_ >= 0 && fd_ != fd)
    ::close(fd_);
  fd_ = fd;
}

Pipe make_pipe() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0)
    return {};
  return {Fd(ends[0]), Fd(ends[1])};
}

struct ChildState {
  pid_t pid = 0;
  Fd end;  // pidfd; set before the state is shared and never changed after
  std::mutex mutex;
  bool reaped = false;
  bool kill_sent = false;
  int exit_code = -1;
};

namespace {

using Clock = std::chrono::steady_clock;

// A timeout in the form poll() takes, kept across interrupted waits.
class Deadline {
public:
  explicit Deadline(int timeout_ms)
      : unlimited_(timeout_ms < 0),
        end_(Clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0))) {}

  // -1 without limit, 0 once the time is up.
  int left_ms() const {
    if (unlimited_)
      return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - Clock::now()).count();
    return static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
  }

private:
  bool unlimited_;
  Clock::time_point end_;
};

// True once the child has ended. The caller holds state.mutex, so only one
// thread ever reaps a child.
bool reap(ChildState& state) {
  if (state.reaped)
    return true;
  int status = 0;
  pid_t r;
  do
    r = ::waitpid(state.pid, &status, WNOHANG);
  while (r < 0 && errno == EINTR);
  if (r == 0)
    return false;
  state.reaped = true;
  if (r == state.pid) {
    if (WIFEXITED(status))
      state.exit_code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
      state.exit_code = 128 + WTERMSIG(status);
  }
  // r < 0: reaped behind our back (SIGCHLD ignored); it has ended, its code is lost.
  return true;
}

struct Entry {
  std::string name;
  std::shared_ptr<ChildState> state;
  unsigned long long starter;  // thread_number() of the thread that started it
};

// The calling thread's kernel id. std::thread::id will not do: a new thread
// gets the id of one that has just ended, a kernel id comes back only once
// the ids have wrapped around. Not a thread_local counter either: the library
// carries this layer and is unloaded, and its thread-local storage going with
// it trips the leak checker at the end of the process.
unsigned long long thread_number() { return static_cast<unsigned long long>(::syscall(SYS_gettid)); }

struct Registry {
  std::mutex mutex;  // taken before any ChildState::mutex, never after
  std::vector<Entry> entries;  // in the order the children were started
};

Registry& registry() {
  // An ordinary static: the library carries a copy of this layer, and
  // unloading it must leave nothing behind.
  static Registry instance;
  return instance;
}

// Drops the entries of children that have ended, reaping them on the way, so
// that children nobody holds any more do not stay zombies. The caller holds
// the registry's mutex.
void reap_finished(std::vector<Entry>& entries) {
  std::erase_if(entries, [](const Entry& entry) {
    std::lock_guard lock(entry.state->mutex);
    return reap(*entry.state);
  });
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only one-byte characters are folded: the second byte of a two-byte
// character may look like an ASCII letter.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (is_lead_byte(a[i])) {
      if (a[i] != b[i] || (i + 1 < a.size() && a[i + 1] != b[i + 1]))
        return false;
      ++i;
    } else if (ascii_lower(a[i]) != ascii_lower(b[i])) {
      return false;
    }
  }
  return true;
}

std::string file_name(std::string_view path) {
  return std::string(path.substr(static_cast<std::size_t>(find_last_char(path, '/'))));
}

Fd open_pidfd(pid_t pid) {
#ifdef SYS_pidfd_open
  // The kernel makes it close-on-exec.
  return Fd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
#else
  (void)pid;
  return Fd();
#endif
}

class SpawnActions {
public:
  SpawnActions() { ok_ = ::posix_spawn_file_actions_init(&actions_) == 0; }
  ~SpawnActions() {
    if (ok_)
      ::posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  bool ok() const { return ok_; }
  posix_spawn_file_actions_t* get() { return &actions_; }

private:
  posix_spawn_file_actions_t actions_;
  bool ok_;
};

class SpawnAttributes {
public:
  SpawnAttributes() { ok_ = ::posix_spawnattr_init(&attributes_) == 0; }
  ~SpawnAttributes() {
    if (ok_)
      ::posix_spawnattr_destroy(&attributes_);
  }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  bool ok() const { return ok_; }
  posix_spawnattr_t* get() { return &attributes_; }

private:
  posix_spawnattr_t attributes_;
  bool ok_;
};

// The pid of the started child, or -1. glibc's posix_spawn reports a failed
// file action or exec as its result, so a program that cannot run is never
// mistaken for a child that ended at once.
pid_t spawn(const ChildSpec& launch) {
  std::string program = to_utf8(launch.program);
  if (program.empty())
    return -1;
  // A relative program name is taken from our folder, not the child's, so a
  // caller names its programs the same way whatever folder the child gets:
  // it is made absolute before the child changes folder.
  if (!launch.cwd.empty() && program.front() != '/') {
    char here[PATH_MAX];
    if (!::getcwd(here, sizeof here))
      return -1;
    program = std::string(here) + "/" + program;
  }

  std::vector<std::string> args;
  args.reserve(launch.args.size() + 1);
  args.push_back(to_utf8(launch.program));
  for (const std::string& arg : launch.args)
    args.push_back(to_utf8(arg));
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);

  // Each source is copied above 2 first: an io descriptor may itself be 0, 1
  // or 2 and would be overwritten by an earlier dup2, and a dup2 onto itself
  // would leave it close-on-exec. The copies are close-on-exec themselves.
  Fd null_device;
  Fd sources[3];
  const int wanted[3] = {launch.io.in, launch.io.out, launch.io.err};
  for (int i = 0; i < 3; ++i) {
    int from = wanted[i];
    if (from < 0) {
      if (!null_device.valid())
        null_device.reset(::open("/dev/null", O_RDWR | O_CLOEXEC));
      from = null_device.get();
    }
    if (from < 0)
      return -1;
    sources[i].reset(::fcntl(from, F_DUPFD_CLOEXEC, 3));
    if (!sources[i].valid())
      return -1;
  }

  SpawnActions actions;
  if (!actions.ok())
    return -1;
  for (int i = 0; i < 3; ++i)
    if (::posix_spawn_file_actions_adddup2(actions.get(), sources[i].get(), i) != 0)
      return -1;
#if defined(__GLIBC__)
#if __GLIBC_PREREQ(2, 34)
  // Descriptors that we inherited without close-on-exec must not reach the
  // child either.
  if (::posix_spawn_file_actions_addclosefrom_np(actions.get(), 3) != 0)
    return -1;
#endif
#endif
  const std::string cwd = to_utf8(launch.cwd);
  if (!cwd.empty() && ::posix_spawn_file_actions_addchdir_np(actions.get(), cwd.c_str()) != 0)
    return -1;

  // Blocked and ignored signals survive exec; a child must not inherit ours.
  SpawnAttributes attributes;
  if (!attributes.ok())
    return -1;
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  if (::posix_spawnattr_setsigmask(attributes.get(), &none) != 0 ||
      ::posix_spawnattr_setsigdefault(attributes.get(), &all) != 0 ||
      ::posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) != 0)
    return -1;

  pid_t pid = -1;
  if (::posix_spawn(&pid, program.c_str(), actions.get(), attributes.get(), argv.data(), environ) != 0)
    return -1;
  return pid;
}

// A write to a pipe that nobody reads raises SIGPIPE in the writing thread,
// which would end the process. Blocked, the write fails with EPIPE instead,
// and the signal it left pending is taken back before the mask returns.
class SigpipeBlock {
public:
  SigpipeBlock() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    ::sigpending(&pending);
    // Signals of one kind do not queue: with one pending already, ours merged into it.
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    ::pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
  }
  ~SigpipeBlock() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  SigpipeBlock(const SigpipeBlock&) = delete;
  SigpipeBlock& operator=(const SigpipeBlock&) = delete;

  void take_back_raised() {
    if (was_pending_)
      return;
    const timespec now{0, 0};
    while (::sigtimedwait(&pipe_, nullptr, &now) < 0 && errno == EINTR) {
    }
  }

private:
  sigset_t pipe_;
  sigset_t old_;
  bool was_pending_;
};

// O_NONBLOCK belongs to the open pipe, not to one call: two threads must not
// set and restore it across each other.
std::mutex nonblocking_flag_mutex;

// Ends at most `limit` children of the name, of any starter when `starter`
// is 0; how many it ended.
int end_by_name(std::string_view name, unsigned long long starter, int limit) {
  if (name.empty())
    return 0;
  Registry& reg = registry();
  std::lock_guard lock(reg.mutex);
  reap_finished(reg.entries);
  int ended = 0;
  for (const Entry& entry : reg.entries) {
    if (ended == limit)
      break;
    if (!same_name(entry.name, name) || (starter != 0 && entry.starter != starter))
      continue;
    ChildState& state = *entry.state;
    std::lock_guard state_lock(state.mutex);
    // One already sent SIGKILL may not have gone yet; it must not count
    // twice, or a second call would leave the next one of the name running.
    if (state.kill_sent || reap(state))
      continue;
    if (::kill(state.pid, SIGKILL) == 0) {
      state.kill_sent = true;
      ++ended;
    }
  }
  return ended;
}

// The children the reaper watches, once it runs. Its own list, never
// destroyed: the reaper runs to the process's end, past the registry's life.
struct Reaper {
  std::mutex mutex;
  std::vector<std::shared_ptr<ChildState>> watched;
  int wake = -1;  // written to when a child is added
};

std::atomic<Reaper*> reaper{nullptr};

void watch(const std::shared_ptr<ChildState>& state) {
  Reaper* r = reaper.load(std::memory_order_acquire);
  if (r == nullptr)
    return;
  {
    std::lock_guard lock(r->mutex);
    r->watched.push_back(state);
  }
  const char byte = 0;
  // A full pipe already holds a wake-up.
  (void)!::write(r->wake, &byte, 1);
}

[[noreturn]] void reap_as_they_end(Reaper& r, int wake) {
  for (;;) {
    // Copies held under the poll: a pidfd must not be closed, and its number
    // given to another file, while it is watched.
    std::vector<std::shared_ptr<ChildState>> watched;
    {
      std::lock_guard lock(r.mutex);
      std::erase_if(r.watched, [](const std::shared_ptr<ChildState>& state) {
        std::lock_guard state_lock(state->mutex);
        return reap(*state);
      });
      watched = r.watched;
    }
    std::vector<pollfd> fds{{wake, POLLIN, 0}};
    bool unwatchable = false;
    for (const std::shared_ptr<ChildState>& state : watched) {
      if (state->end.valid())
        fds.push_back({state->end.get(), POLLIN, 0});
      else
        unwatchable = true;
    }
    // A child without a pidfd is looked at again every second instead.
    if (::poll(fds.data(), fds.size(), unwatchable ? 1000 : -1) > 0 && (fds[0].revents & POLLIN)) {
      char bytes[64];
      while (::read(wake, bytes, sizeof bytes) > 0) {
      }
    }
  }
}

} // namespace

Child Child::start(const ChildSpec& launch) {
  Registry& reg = registry();
  {
    std::lock_guard lock(reg.mutex);
    reap_finished(reg.entries);
  }
  const pid_t pid = spawn(launch);
  if (pid <= 0)
    return {};
  Child child;
  child.state_ = std::make_shared<ChildState>();
  child.state_->pid = pid;
  child.state_->end = open_pidfd(pid);
  {
    std::lock_guard lock(reg.mutex);
    reg.entries.push_back({file_name(launch.program), child.state_, thread_number()});
  }
  watch(child.state_);
  return child;
}

pid_t Child::pid() const { return state_ ? state_->pid : 0; }

bool Child::running() const {
  if (!state_)
    return false;
  std::lock_guard lock(state_->mutex);
  return !reap(*state_);
}

// An invalid child counts as ended: there is nothing to wait for.
bool Child::wait_for_end(int timeout_ms) const {
  if (!state_)
    return true;
  const Deadline deadline(timeout_ms);
  for (;;) {
    {
      std::lock_guard lock(state_->mutex);
      if (reap(*state_))
        return true;
    }
    const int left = deadline.left_ms();
    if (left == 0)
      return false;
    if (state_->end.valid()) {
      pollfd ended{state_->end.get(), POLLIN, 0};
      ::poll(&ended, 1, left);  // EINTR or not, the loop looks again
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(left < 0 ? 5 : std::min(left, 5)));
    }
  }
}

int Child::exit_code() const {
  if (!state_)
    return -1;
  std::lock_guard lock(state_->mutex);
  return reap(*state_) ? state_->exit_code : -1;
}

bool Child::terminate() const {
  if (!state_)
    return false;
  std::lock_guard lock(state_->mutex);
  // Until it is reaped its pid stays ours, so the signal cannot reach another process.
  if (reap(*state_))
    return false;
  if (::kill(state_->pid, SIGKILL) != 0)
    return false;
  state_->kill_sent = true;
  return true;
}

int Child::end_fd() const { return state_ ? state_->end.get() : -1; }

bool end_started_process_by_name(std::string_view name) { return end_by_name(name, 0, 1) == 1; }

int end_every_started_process_by_name(std::string_view name) { return end_by_name(name, 0, INT_MAX); }

void reap_children_as_they_end() {
  static std::once_flag started;
  std::call_once(started, [] {
    int ends[2];
    // Close-on-exec: no child gets the pipe.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
      return;
    auto* r = new Reaper;
    r->wake = ends[1];
    try {
      std::thread(reap_as_they_end, std::ref(*r), ends[0]).detach();
    } catch (const std::system_error&) {
      ::close(ends[0]);
      ::close(ends[1]);
      delete r;
      return;
    }
    reaper.store(r, std::memory_order_release);
  });
}

namespace {

// The parent and the state letter from /proc/<pid>/stat; the name in
// brackets may itself hold blanks and brackets, so the fields are counted
// from the last ")".
bool parent_and_state(pid_t pid, pid_t& parent, char& state) {
  std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (f == nullptr)
    return false;
  char line[1024];
  const bool read = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  if (!read)
    return false;
  const char* close = std::strrchr(line, ')');
  int ppid = 0;
  if (close == nullptr || std::sscanf(close + 1, " %c %d", &state, &ppid) != 2)
    return false;
  parent = ppid;
  return true;
}

// argv[0] as the child was started with it.
std::string started_as(pid_t pid) {
  std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/cmdline").c_str(), "r");
  if (f == nullptr)
    return {};
  std::string first;
  for (int c; (c = std::fgetc(f)) != EOF && c != '\0';)
    first += static_cast<char>(c);
  std::fclose(f);
  return first;
}

} // namespace

int end_children_started_as(std::string_view program_path) {
  const std::string wanted = to_utf8(program_path);
  if (wanted.empty())
    return 0;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr)
    return 0;
  int ended = 0;
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end != '\0')
      continue;
    pid_t parent = 0;
    char state = 0;
    if (!parent_and_state(static_cast<pid_t>(pid), parent, state) || parent != self || state == 'Z' ||
        started_as(static_cast<pid_t>(pid)) != wanted)
      continue;
    // A child stays ours until it is reaped: once the pidfd is open, asking
    // again whether it is still our child rules out a reused pid.
    Fd handle = open_pidfd(static_cast<pid_t>(pid));
    if (!handle.valid() || !parent_and_state(static_cast<pid_t>(pid), parent, state) || parent != self)
      continue;
#ifdef SYS_pidfd_send_signal
    if (::syscall(SYS_pidfd_send_signal, handle.get(), SIGKILL, nullptr, 0) == 0)
      ++ended;
#endif
  }
  ::closedir(proc);
  return ended;
}

bool end_started_process_by_name_of_this_thread(std::string_view name) {
  return end_by_name(name, thread_number(), 1) == 1;
}

std::size_t bytes_waiting(int fd) {
  int count = 0;
  if (::ioctl(fd, FIONREAD, &count) != 0 || count < 0)
    return 0;
  return static_cast<std::size_t>(count);
}

bool wait_readable(int fd, int timeout_ms) {
  // poll() would skip a negative descriptor and merely sleep.
  if (fd < 0)
    return false;
  const Deadline deadline(timeout_ms);
  for (;;) {
    pollfd readable{fd, POLLIN, 0};
    const int r = ::poll(&readable, 1, deadline.left_ms());
    // A hang-up or an error lets a read return at once, which is what the caller waits for.
    if (r > 0)
      return (readable.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    if (r == 0 || errno != EINTR || deadline.left_ms() == 0)
      return false;
  }
}

long read_some(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer, size);
    if (n >= 0)
      return static_cast<long>(n);
    if (errno != EINTR)
      return -1;
  }
}

long write_nonblocking(int fd, std::string_view bytes) {
  if (bytes.empty())
    return 0;
  std::lock_guard lock(nonblocking_flag_mutex);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0)
    return -1;
  const bool set_flag = (flags & O_NONBLOCK) == 0;
  if (set_flag && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0)
    return -1;

  long written = 0;
  bool failed = false;
  {
    SigpipeBlock block;
    const long size = static_cast<long>(bytes.size());
    while (written < size) {
      const ssize_t n = ::write(fd, bytes.data() + written, static_cast<std::size_t>(size - written));
      if (n > 0) {
        written += n;
        continue;
      }
      if (n < 0 && errno == EINTR)
        continue;
      failed = n < 0 && errno != EAGAIN;
      if (n < 0 && errno == EPIPE)
        block.take_back_raised();
      break;
    }
  }

  if (set_flag)
    ::fcntl(fd, F_SETFL, flags);
  return written > 0 ? written : failed ? -1 : 0;
}

} // namespace rt
