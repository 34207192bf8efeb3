#pragma once
// Out-of-memory tests: the process may grow by only so many bytes more.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace test_support {

// Limits the address space to what the process uses now plus `headroom`.
inline void leave_address_space(unsigned long headroom) {
  rlimit limit{};
  ::getrlimit(RLIMIT_AS, &limit);
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  unsigned long pages = 0;
  if (statm == nullptr || std::fscanf(statm, "%lu", &pages) != 1)
    std::_Exit(1);
  std::fclose(statm);
  limit.rlim_cur = pages * static_cast<unsigned long>(::sysconf(_SC_PAGESIZE)) + headroom;
  ::setrlimit(RLIMIT_AS, &limit);
}

} // namespace test_support
