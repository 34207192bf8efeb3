#pragma once
// Child processes and pipes. A child is named by a program path and an
// argument vector: no shell, no command-line text parsed again, so no file
// name can turn into an option. Every descriptor this layer makes is
// close-on-exec, so a child gets only the ends handed to it.
//
// Paths and arguments are the system's code page 936 texts; they reach the
// child as UTF-8.
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// An owned file descriptor.
class Fd {
public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd& operator=(Fd&& other) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release();
  void reset(int fd = -1);

private:
  int fd_ = -1;
};

struct Pipe {
  Fd read;
  Fd write;
};

// Both ends invalid when the pipe cannot be made.
Pipe make_pipe();

// What the child's three standard descriptors are; -1 means the null device.
struct ChildIo {
  int in = -1;
  int out = -1;
  int err = -1;
};

struct ChildSpec {
  std::string program;            // path of the program file
  std::vector<std::string> args;  // arguments after the program name
  std::string cwd;                // current directory; empty keeps ours
  ChildIo io;
};

struct ChildState;

// A started child. Copies refer to the same child. Dropping every copy
// neither waits for nor ends it; it is reaped in the background.
class Child {
public:
  Child() = default;

  // An invalid child when the program cannot be started.
  static Child start(const ChildSpec& launch);

  bool valid() const { return state_ != nullptr; }
  pid_t pid() const;

  // Without waiting: whether it still runs (false for an invalid child).
  bool running() const;
  // Waits at most timeout_ms for the child to end; true when it has.
  bool wait_for_end(int timeout_ms) const;
  // Exit code once it has ended: 0..255, or 128 + signal; -1 while running
  // or when invalid.
  int exit_code() const;
  // Ends it at once without waiting; false when it no longer runs.
  bool terminate() const;
  // A descriptor that becomes readable when the child ends (-1 if none).
  int end_fd() const;

private:
  std::shared_ptr<ChildState> state_;
};

// Ends one still-running child that this process started from a program
// file with this name (compared without regard to case); false when there is
// none. Processes that this process did not start are never touched.
bool end_started_process_by_name(std::string_view name);
// The same among the children that the calling thread started only, so that
// work running on one thread never ends a child that another thread waits for.
bool end_started_process_by_name_of_this_thread(std::string_view name);
// Ends every still-running child that this process started from a program
// file with this name; how many it ended.
int end_every_started_process_by_name(std::string_view name);
// Ends every still-running direct child of this process that was started
// from exactly this program path, whichever copy of this layer started it
// (the library carries one of its own, with children this copy does not
// know); how many it ended.
int end_children_started_as(std::string_view program_path);

// From now on each child that this copy of the layer starts is reaped the
// moment it ends, by a thread of its own, so that one nobody waits for (a
// player that played to its end) never stays a zombie. Its exit code stays
// readable through Child. Idempotent.
void reap_children_as_they_end();

// Reads a child's output pipe until the child has ended and what it wrote
// before its end has been read; a process it left behind, holding the pipe
// and writing on, is not waited for. Each read takes at most read_size bytes
// (below 4096); what it brought, up to its first zero byte (cut before
// decoding), reaches on_chunk in the system's texts, one call per read. The
// calling thread's pending window messages are processed after each read and
// wait; where it has a message queue, the waits are short. A thread without
// one waits until output comes or the child ends.
void read_output_to_end(int fd, const Child& child, std::size_t read_size,
                        const std::function<void(std::string_view)>& on_chunk);

// Waits at most timeout_ms until fd has something to read or the child has
// ended, whichever comes first; a pipe that has hung up no longer counts, so a
// child that closed its output but runs on is waited for without spinning.
void wait_output_or_end(int fd, const Child& child, int timeout_ms);

// How many bytes wait in a pipe; 0 on failure.
std::size_t bytes_waiting(int fd);

// Waits at most timeout_ms until fd is readable or hung up; true when so.
bool wait_readable(int fd, int timeout_ms);

// One read of at most size bytes; the count, 0 at the end of the pipe, -1 on
// failure. Blocks until something arrives.
long read_some(int fd, char* buffer, std::size_t size);
// Writes every byte unless the pipe is full or broken; never blocks. The
// count written.
long write_nonblocking(int fd, std::string_view bytes);

} // namespace rt
