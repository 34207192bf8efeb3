#pragma once
// A process that the code under test did not start: a copy of sleep under a
// name of the test's choosing, started directly, as another program would.
// It is ended and reaped at the end of the test.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

extern char** environ;

namespace test_support {

// The process itself carries the copy's name, and ending it leaves no
// child of its own behind.
inline void copy_sleep(const std::filesystem::path& to) {
  std::filesystem::copy_file("/bin/sleep", to, std::filesystem::copy_options::skip_existing);
}

class Stranger {
public:
  explicit Stranger(const std::filesystem::path& program) {
    const std::string path = program.string();
    char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>("30"), nullptr};
    if (::posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv, environ) != 0)
      pid_ = -1;
  }
  ~Stranger() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Stranger(const Stranger&) = delete;
  Stranger& operator=(const Stranger&) = delete;

  bool started() const { return pid_ > 0; }
  bool running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
  pid_t pid_ = -1;
};

} // namespace test_support
