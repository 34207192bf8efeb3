#pragma once
// What the benchmarks share: a program run the plainest way, as the baseline
// the system's own runs are held against, the clip they probe, the wall time
// of one run and the median of the runs.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

// Runs a program to its end with standard input on the null device and both
// output streams on one pipe read to its end, as the system runs the
// converter, but with nothing of the system in between; its exit code.
inline int run_reading(const std::string& program, const std::vector<std::string>& args) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0)
    std::exit(1);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
    std::exit(1);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  char buffer[4096];
  while (::read(fds[0], buffer, sizeof buffer) > 0) {
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A 10 s clip, H.264 video and AAC audio, made with the converter at
// `ffmpeg`; false, said on standard error, when it could not be made.
inline bool make_clip(const std::string& ffmpeg, const std::string& path) {
  if (run_reading(ffmpeg, {"-v", "error", "-nostdin", "-f", "lavfi", "-i", "testsrc=duration=10:size=320x240:rate=25",
                           "-f", "lavfi", "-i", "sine=duration=10", "-c:v", "libx264", "-c:a", "aac", "-shortest",
                           path}) == 0)
    return true;
  std::fprintf(stderr, "cannot make %s\n", path.c_str());
  return false;
}

// The wall time of one call of `run`, in seconds.
template <typename F>
double seconds_of(F&& run) {
  const auto t0 = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// With an even count, the mean of the two middle values.
inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace bench
