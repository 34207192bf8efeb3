// The player's status-line reading on any chunk, and on status lines made
// up around a known position, in both of the player's forms, behind text
// that holds no status field.
#include "fuzz/fuzz_check.h"
#include "morvale/player_link.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const int form = input.ConsumeIntegralInRange(0, 2);
  const double position = std::round(input.ConsumeFloatingPointInRange<double>(0, 100000) * 10) / 10;
  const int blanks = input.ConsumeIntegralInRange(0, 4);
  std::string before = input.ConsumeRandomLengthString(64);
  std::string chunk = input.ConsumeRemainingBytesAsString();

  const double any = status_seconds(chunk);
  FUZZ_CHECK(!std::isnan(any));
  if (chunk.find('A') == std::string::npos && chunk.find('V') == std::string::npos)
    FUZZ_CHECK(any == 0);
  if (form == 0)
    return 0;

  // What comes before the status line: ASCII without A or V, so that it
  // cannot hold a field or swallow the line end.
  for (char& c : before)
    if (static_cast<unsigned char>(c) >= 0x80 || c == 'A' || c == 'V' || c == '\0')
      c = '.';
  char number[32];
  std::snprintf(number, sizeof number, "%.1f", position);
  const std::string pad(static_cast<std::size_t>(blanks), ' ');
  const std::string line = form == 1 ? "A:" + pad + number + " V:" + pad + number + " A-V:  0.000 ct:  0.000"
                                     : "A:" + pad + number + " (01.1) of 5.0 (05.0)  0.3%";
  FUZZ_CHECK(status_seconds(before + "\r" + line) == position);
  return 0;
}
