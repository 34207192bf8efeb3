#pragma once
// The system's text rules, written once. Every text inside the system is a
// run of code page 936 bytes held in a std::string; a byte of 0x80 or more
// starts a two-byte character, whatever the byte after it is.
#include <string>
#include <string_view>

namespace rt {

inline bool is_lead_byte(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// Forward search from a 1-based position (below 2 means the start). Matches
// begin only at the start of a character. Returns the 1-based position of
// the match, or -1.
int find_text(std::string_view text, std::string_view pattern, int start = 0,
              bool ignore_case = false);

// 1-based position of the last occurrence of a one-byte character, stepping
// over two-byte characters; 0 when the text does not hold it.
int find_last_char(std::string_view text, char c);

// A double as "%.13g" prints it, with at least three exponent digits, in any
// locale.
std::string number_text(double value);
// A whole number as "%d" prints it.
std::string int_text(long long value);

// The leading decimal number of a text, after folding full-width ASCII forms
// and the full-width blank; 0 when there is none. No hexadecimal, no "inf" or
// "nan".
double number_value(std::string_view text);
// The same number truncated toward zero into a 32-bit integer.
int int_value(std::string_view text);

// Removes blanks and full-width blanks at both ends.
std::string trim(std::string_view text);

// Code page 936 (read as GB18030, so nothing is lost) to UTF-8 and back.
// Bytes that do not form a character become "?".
std::string to_utf8(std::string_view cp936);
std::string from_utf8(std::string_view utf8);

// UTF-8 arriving in chunks (a child's output) to code page 936; a character
// split between two chunks is kept until its remaining bytes arrive. Each
// maximal part of an ill-formed sequence becomes one "?", so the text is the
// same wherever the chunks were cut.
class Utf8StreamDecoder {
public:
  std::string feed(std::string_view chunk);
  // Whatever incomplete sequence is left, as "?".
  std::string flush();

private:
  std::string pending_;
};

} // namespace rt
