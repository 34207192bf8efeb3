#pragma once
// What a shell command prints, for tests that ask a system tool.
#include <cstdio>
#include <string>

namespace test_support {

// Everything the command writes to its standard output, without the line
// end after its last line.
inline std::string output_of(const std::string& command) {
  std::string text;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
      text += buffer;
    ::pclose(pipe);
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    text.pop_back();
  return text;
}

} // namespace test_support
