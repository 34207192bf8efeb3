// text_between on any text, markers, start position and case rule, against
// the marker span worked out another way: the offsets where characters
// begin are listed first, and the markers are looked for only there.
#include "common/text_between.h"
#include "fuzz/fuzz_check.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

bool lead(char c) { return static_cast<unsigned char>(c) >= 0x80; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool matches_at(std::string_view text, std::size_t at, std::string_view pattern, bool ignore_case) {
  if (text.size() - at < pattern.size())
    return false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char a = text[at + i];
    const char b = pattern[i];
    if (ignore_case ? lower(a) != lower(b) : a != b)
      return false;
  }
  return true;
}

// Offsets where the scan from `from` stands, in order: one byte on after a
// one-byte character, two after a lead byte; a lead byte with nothing after
// it is the last.
std::vector<std::size_t> scan_offsets(std::string_view text, std::size_t from) {
  std::vector<std::size_t> offsets;
  for (std::size_t q = from; q < text.size();) {
    offsets.push_back(q);
    if (lead(text[q]) && q + 1 >= text.size())
      break;
    q += lead(text[q]) ? 2 : 1;
  }
  return offsets;
}

// 0-based offset of the match, or -1.
long long find(std::string_view text, std::string_view pattern, long long position, bool ignore_case) {
  const std::size_t from = position > 1 ? static_cast<std::size_t>(position - 1) : 0;
  if (from >= text.size())
    return -1;
  if (pattern.empty())
    return 0;
  for (std::size_t q : scan_offsets(text, from))
    if (matches_at(text, q, pattern, ignore_case))
      return static_cast<long long>(q);
  return -1;
}

std::string expected_span(std::string_view text, std::string_view left, std::string_view right, int start,
                          bool ignore_case) {
  const long long a = find(text, left, start, ignore_case);
  if (a < 0)
    return {};
  const long long field = a + static_cast<long long>(left.size());
  const long long b = find(text, right, field + 1, ignore_case);
  if (b < 0 || b < field)
    return {};
  return std::string(text.substr(static_cast<std::size_t>(field), static_cast<std::size_t>(b - field)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const bool ignore_case = input.ConsumeBool();
  const int start = input.ConsumeBool() ? input.ConsumeIntegral<int>() : input.ConsumeIntegralInRange<int>(-2, 64);
  const std::string left = input.ConsumeRandomLengthString(16);
  const std::string right = input.ConsumeRandomLengthString(16);
  const std::string text = input.ConsumeRemainingBytesAsString();

  const std::string span = text_between(text, left, right, start, ignore_case);
  FUZZ_CHECK(span == expected_span(text, left, right, start, ignore_case));
  if (!span.empty() && !ignore_case)
    FUZZ_CHECK(text.find(left + span + right) != std::string::npos);
  return 0;
}
