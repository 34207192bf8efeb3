#pragma once
// Shows the bytes of a code page 936 text readably in a failure.
#include <cstdio>
#include <string>
#include <string_view>

namespace test_support {

inline std::string hex(std::string_view bytes) {
  std::string out;
  char buffer[4];
  for (unsigned char c : bytes) {
    std::snprintf(buffer, sizeof buffer, "%02X ", c);
    out += buffer;
  }
  return out;
}

} // namespace test_support
