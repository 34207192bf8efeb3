#include "runtime/text.h"

#include "runtime/round.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

namespace rt {
namespace {

unsigned char byte_at(std::string_view text, std::size_t i) { return static_cast<unsigned char>(text[i]); }

char fold_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_bytes(std::string_view a, std::string_view b, bool ignore_case) {
  if (!ignore_case)
    return a == b;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (fold_ascii(a[i]) != fold_ascii(b[i]))
      return false;
  return true;
}

bool is_full_width_blank(std::string_view text, std::size_t i) {
  return i + 1 < text.size() && byte_at(text, i) == 0xA1 && byte_at(text, i + 1) == 0xA1;
}

// The full-width forms of printable ASCII (A3 A1..A3 FE) and the full-width
// blank become their ASCII bytes; every other character is copied whole, so
// that a second byte is never folded on its own.
std::string fold_full_width(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (!is_lead_byte(text[i]) || i + 1 == text.size()) {
      out += text[i++];
      continue;
    }
    const unsigned char second = byte_at(text, i + 1);
    if (byte_at(text, i) == 0xA3 && second >= 0xA1 && second <= 0xFE)
      out += static_cast<char>(second - 0x80);
    else if (is_full_width_blank(text, i))
      out += ' ';
    else
      out.append(text.substr(i, 2));
    i += 2;
  }
  return out;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_c_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// from_chars leaves the value alone when the number does not fit a double;
// strtod gives infinity on overflow and zero on underflow. The decimal
// magnitude decides which: anything out of range with a positive exponent is
// too large, anything else too small.
double out_of_range_value(std::string_view number) {
  // Decimal exponent of the first significant digit.
  long long magnitude = 0;
  bool found = false;
  std::size_t i = 0;
  for (; i < number.size() && is_digit(number[i]); ++i) {
    if (!found && number[i] != '0') {
      found = true;
      magnitude = -1;
    }
    if (found)
      ++magnitude;
  }
  if (i < number.size() && number[i] == '.')
    ++i;
  for (; i < number.size() && is_digit(number[i]); ++i) {
    if (!found) {
      --magnitude;
      found = number[i] != '0';
    }
  }
  if (!found)
    return 0.0;
  long long exponent = 0;
  if (i < number.size()) { // the exponent, already known to be well formed
    ++i;
    bool negative = false;
    if (number[i] == '+' || number[i] == '-')
      negative = number[i++] == '-';
    for (; i < number.size(); ++i)
      exponent = std::min(exponent * 10 + (number[i] - '0'), 1000000000LL);
    if (negative)
      exponent = -exponent;
  }
  return magnitude + exponent > 0 ? HUGE_VAL : 0.0;
}

// Reads the number as atof does, without the locale's decimal point.
double leading_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && is_c_space(text[i]))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  const std::size_t begin = i;
  bool any_digit = false;
  while (i < text.size() && is_digit(text[i])) {
    ++i;
    any_digit = true;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && is_digit(text[i])) {
      ++i;
      any_digit = true;
    }
  }
  if (!any_digit)
    return 0.0;
  // An "e" belongs to the number only when digits follow it.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-'))
      ++j;
    if (j < text.size() && is_digit(text[j])) {
      while (j < text.size() && is_digit(text[j]))
        ++j;
      i = j;
    }
  }
  const std::string_view number = text.substr(begin, i - begin);
  double value = 0.0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                      std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range)
    value = out_of_range_value(number);
  else if (result.ec != std::errc())
    value = 0.0;
  return negative ? -value : value;
}

// One conversion descriptor per call: iconv_t is not shareable between
// threads, and opening one is cheap next to a child's output.
class Converter {
public:
  Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
  ~Converter() {
    if (ok())
      ::iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Every byte that does not start a character becomes one "?", and an
  // incomplete sequence at the end becomes one "?".
  std::string convert(std::string_view input) {
    std::string out;
    if (!ok()) {
      // No converter at all: keep ASCII, mark the rest.
      for (char c : input)
        out += (static_cast<unsigned char>(c) < 0x80) ? c : '?';
      return out;
    }
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buffer[1024];
    char* in = const_cast<char*>(input.data());
    std::size_t in_left = input.size();
    while (in_left > 0) {
      char* dst = buffer;
      std::size_t dst_left = sizeof buffer;
      const std::size_t rc = ::iconv(cd_, &in, &in_left, &dst, &dst_left);
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      if (rc != static_cast<std::size_t>(-1))
        continue;
      if (errno == E2BIG)
        continue;
      out += '?';
      if (errno == EILSEQ) {
        ++in;
        --in_left;
      } else {
        break; // EINVAL: the input ends inside a character
      }
    }
    char* dst = buffer;
    std::size_t dst_left = sizeof buffer;
    ::iconv(cd_, nullptr, nullptr, &dst, &dst_left);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    return out;
  }

private:
  iconv_t cd_;
};

// The range that the byte after `lead` must lie in, and the length of the
// sequence that `lead` starts; length 0 for a byte that starts none. Later
// bytes of a sequence lie in 80..BF. The narrower second ranges keep out
// overlong forms, surrogates and code points above U+10FFFF.
struct Utf8Lead {
  std::size_t length;
  unsigned char second_low;
  unsigned char second_high;
};

Utf8Lead utf8_lead(unsigned char b) {
  if (b < 0x80)
    return {1, 0, 0};
  if (b >= 0xC2 && b <= 0xDF)
    return {2, 0x80, 0xBF};
  if (b == 0xE0)
    return {3, 0xA0, 0xBF};
  if (b == 0xED)
    return {3, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF)
    return {3, 0x80, 0xBF};
  if (b == 0xF0)
    return {4, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3)
    return {4, 0x80, 0xBF};
  if (b == 0xF4)
    return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

// How many bytes from `at` on belong to a well-formed sequence or to the
// start of one: the whole sequence, the part of it that the bytes hold when
// they end inside it, or, when a byte breaks it, the part before that byte
// (at least one byte). `complete` tells whether a whole sequence was found.
std::size_t utf8_part(std::string_view bytes, std::size_t at, bool& complete) {
  const Utf8Lead lead = utf8_lead(static_cast<unsigned char>(bytes[at]));
  complete = false;
  if (lead.length == 0)
    return 1;
  std::size_t n = 1;
  for (; n < lead.length; ++n) {
    if (at + n == bytes.size())
      return n;
    const unsigned char b = static_cast<unsigned char>(bytes[at + n]);
    const unsigned char low = n == 1 ? lead.second_low : 0x80;
    const unsigned char high = n == 1 ? lead.second_high : 0xBF;
    if (b < low || b > high)
      return n;
  }
  complete = true;
  return n;
}

} // namespace

int find_text(std::string_view text, std::string_view pattern, int start, bool ignore_case) {
  const std::size_t n = text.size();
  const std::size_t k = pattern.size();
  const std::size_t begin = start > 1 ? static_cast<std::size_t>(start) - 1 : 0;
  if (begin >= n)
    return -1;
  if (k == 0)
    return 1;
  std::size_t q = begin;
  while (n - q >= k) {
    if (same_bytes(text.substr(q, k), pattern, ignore_case))
      return static_cast<int>(q + 1);
    if (is_lead_byte(text[q])) {
      if (q + 1 >= n)
        return -1; // a character cut short by the end of the text
      q += 2;
    } else {
      q += 1;
    }
  }
  return -1;
}

int find_last_char(std::string_view text, char c) {
  int last = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == c)
      last = static_cast<int>(i + 1);
    if (is_lead_byte(text[i])) {
      if (i + 1 >= text.size())
        break;
      i += 2;
    } else {
      i += 1;
    }
  }
  return last;
}

// Infinities print as "inf" and "-inf", every not-a-number as "nan": the sign
// of a NaN depends on how it was made, and the text should not.
std::string number_text(double value) {
  if (std::isnan(value))
    return "nan";
  if (std::isinf(value))
    return value < 0 ? "-inf" : "inf";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 13);
  std::string text(buffer, result.ptr);
  // Exponents get at least three digits (1e-005, 1e+013): output names and
  // time texts are built from these texts, so their form must not change
  // with the C library.
  const std::size_t e = text.find('e');
  if (e != std::string::npos) {
    const std::size_t digits = e + 2; // after the exponent's sign
    const std::size_t count = text.size() - digits;
    if (count < 3)
      text.insert(digits, 3 - count, '0');
  }
  return text;
}

std::string int_text(long long value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

double number_value(std::string_view text) { return leading_number(fold_full_width(text)); }

int int_value(std::string_view text) { return truncate_to_int(number_value(text)); }

std::string trim(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ')
      i += 1;
    else if (is_full_width_blank(text, i))
      i += 2;
    else
      break;
  }
  const std::size_t begin = i;
  // The end is found walking whole characters, so that a blank or A1 A1
  // that is part of another character is not taken for one.
  std::size_t end = begin;
  while (i < text.size()) {
    if (text[i] == ' ') {
      i += 1;
    } else if (is_full_width_blank(text, i)) {
      i += 2;
    } else {
      i += (is_lead_byte(text[i]) && i + 1 < text.size()) ? 2 : 1;
      end = i;
    }
  }
  return std::string(text.substr(begin, end - begin));
}

std::string to_utf8(std::string_view cp936) { return Converter("UTF-8", "GB18030").convert(cp936); }

std::string from_utf8(std::string_view utf8) { return Converter("GB18030", "UTF-8").convert(utf8); }

// Every maximal part of an ill-formed sequence (a byte that starts none, or
// the start of a sequence up to the byte that breaks it) becomes one "?",
// as the Unicode practice of substituting maximal subparts has it. Each part
// ends at a byte that the following bytes cannot change, so where the output
// was split never changes the text.
std::string Utf8StreamDecoder::feed(std::string_view chunk) {
  pending_.append(chunk);
  // Well-formed bytes as they are, each invalid part as the "?" it becomes,
  // converted in one go.
  std::string checked;
  checked.reserve(pending_.size());
  std::size_t at = 0;
  while (at < pending_.size()) {
    bool complete = false;
    const std::size_t n = utf8_part(pending_, at, complete);
    if (complete) {
      checked.append(pending_, at, n);
    } else if (at + n == pending_.size() && utf8_lead(static_cast<unsigned char>(pending_[at])).length > 0) {
      break;  // cut short by the end of the chunk: waits for its remaining bytes
    } else {
      checked += '?';
    }
    at += n;
  }
  pending_.erase(0, at);
  return from_utf8(checked);
}

std::string Utf8StreamDecoder::flush() {
  // Whatever is left is the start of one sequence that never got its last bytes.
  const bool cut_short = !pending_.empty();
  pending_.clear();
  return cut_short ? "?" : "";
}

} // namespace rt
