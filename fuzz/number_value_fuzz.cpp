// The number value of a text. On any bytes: int_value is number_value cut
// to a 32-bit integer. On ASCII: the value is the one the C library's strtod
// gives for the leading decimal number (what atof reads, less hexadecimal,
// infinity and not-a-number), and writing any of the characters in their
// full-width forms leaves it unchanged.
#include "fuzz/fuzz_check.h"
#include "runtime/text.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

bool c_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The leading decimal number as atof reads it, without hexadecimal, infinity
// and not-a-number; "" when there is none.
std::string leading_decimal(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && c_space(t[i]))
    ++i;
  const std::size_t begin = i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-'))
    ++i;
  std::size_t digits = 0;
  for (; i < t.size() && digit(t[i]); ++i)
    ++digits;
  if (i < t.size() && t[i] == '.')
    for (++i; i < t.size() && digit(t[i]); ++i)
      ++digits;
  if (digits == 0)
    return {};
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-'))
      ++j;
    if (j < t.size() && digit(t[j])) {
      while (j < t.size() && digit(t[j]))
        ++j;
      i = j;
    }
  }
  return std::string(t.substr(begin, i - begin));
}

int expected_int(double v) {
  const double t = std::trunc(v);
  if (t <= static_cast<double>(INT_MIN))
    return INT_MIN;
  if (t >= static_cast<double>(INT_MAX))
    return INT_MAX;
  return static_cast<int>(t);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::uint64_t full_width = input.ConsumeIntegral<std::uint64_t>();
  const std::string text = input.ConsumeRemainingBytesAsString();

  const double value = rt::number_value(text);
  FUZZ_CHECK(!std::isnan(value));
  FUZZ_CHECK(rt::int_value(text) == expected_int(value));

  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80)
      return 0;
  // strtod reads the same number in the "C" locale, which a program has
  // until it asks for another.
  const std::string number = leading_decimal(text);
  const double strtod_value = number.empty() ? 0.0 : std::strtod(number.c_str(), nullptr);
  FUZZ_CHECK(value == strtod_value);

  std::string wide;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool widen = (full_width >> (i % 64)) & 1;
    if (widen && c > ' ' && c < 0x7F) {
      wide += '\xA3';
      wide += static_cast<char>(c + 0x80);
    } else if (widen && c == ' ') {
      wide += "\xA1\xA1";
    } else {
      wide += c;
    }
  }
  FUZZ_CHECK(rt::number_value(wide) == value);
  return 0;
}
