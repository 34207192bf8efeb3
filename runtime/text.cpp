#include "runtime/text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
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

// Length of the UTF-8 sequence that this byte starts; 0 for a byte that
// starts none.
std::size_t utf8_length(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF)
    return 2;
  if (b >= 0xE0 && b <= 0xEF)
    return 3;
  if (b >= 0xF0 && b <= 0xF4)
    return 4;
  return 0;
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
  // The C library that the system was made with prints at least three
  // exponent digits; the output names and time texts depend on it.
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

int int_value(std::string_view text) {
  const double value = std::trunc(number_value(text));
  if (std::isnan(value))
    return 0;
  if (value <= static_cast<double>(INT_MIN))
    return INT_MIN;
  if (value >= static_cast<double>(INT_MAX))
    return INT_MAX;
  return static_cast<int>(value);
}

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

std::string Utf8StreamDecoder::feed(std::string_view chunk) {
  pending_.append(chunk);
  // Look back over at most three continuation bytes for the start of the
  // last sequence; keep it when its remaining bytes have not arrived yet.
  std::size_t keep_from = pending_.size();
  const std::size_t n = pending_.size();
  for (std::size_t back = 1; back <= 4 && back <= n; ++back) {
    const unsigned char b = static_cast<unsigned char>(pending_[n - back]);
    if (b >= 0x80 && b <= 0xBF)
      continue;
    if (utf8_length(b) > back)
      keep_from = n - back;
    break;
  }
  std::string ready = from_utf8(std::string_view(pending_).substr(0, keep_from));
  pending_.erase(0, keep_from);
  return ready;
}

std::string Utf8StreamDecoder::flush() {
  if (pending_.empty())
    return {};
  // Whatever is left is a sequence that never got its last bytes.
  std::string rest = from_utf8(pending_);
  pending_.clear();
  return rest;
}

} // namespace rt
