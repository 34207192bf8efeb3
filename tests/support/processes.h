#pragma once
// Processes as /proc shows them, for tests that look at what a program
// started and whether it is still there.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace test_support {

// A process's name, parent, state and command line; empty when gone.
struct Process {
  int pid = 0;
  std::string name;
  int parent = 0;
  char state = 0;
  std::string command_line;
};

inline Process process(int pid) {
  Process p;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The name may hold parentheses itself: the last one closes it.
  const std::size_t open = line.find('('), close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close + 4 > line.size())
    return p;
  p.pid = pid;
  p.name = line.substr(open + 1, close - open - 1);
  p.state = line[close + 2];
  p.parent = std::atoi(line.c_str() + close + 4);
  std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  std::getline(cmdline, p.command_line, '\0');
  for (std::string arg; std::getline(cmdline, arg, '\0');)
    p.command_line += " " + arg;
  return p;
}

// Processes that have not ended and pass the test.
inline std::vector<Process> processes(const std::function<bool(const Process&)>& which) {
  std::vector<Process> found;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("/proc")) {
    const int pid = std::atoi(entry.path().filename().c_str());
    if (pid <= 0)
      continue;
    const Process p = process(pid);
    if (p.pid != 0 && p.state != 'Z' && which(p))
      found.push_back(p);
  }
  return found;
}

} // namespace test_support
