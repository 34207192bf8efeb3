#pragma once
// The library's time texts: seconds to clock and stamp texts and back.
#include <string>
#include <string_view>

namespace tolvex {

// hours ":" minutes ":" seconds, fraction of a second kept.
std::string clock_text(double seconds);
// hours "h" minutes "m" seconds "s", the colon-free form for file names.
std::string stamp_text(double seconds);
// A clock time text read at its fixed byte positions.
double clock_seconds(std::string_view text);
// The text before its last "."; absent when the "." is the first byte.
struct BeforeLastDot {
  std::string_view text; // a part of the text given
  bool absent = false;
};
BeforeLastDot text_before_last_dot(std::string_view text);

} // namespace tolvex
