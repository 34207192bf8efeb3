// texe_S's reading of a clock time text, on any bytes; and the clock and
// stamp texts of any time, read back: below 100 hours a clock text gives its
// time again to within the tolerance that the seconds field drops.
#include "fuzz/fuzz_check.h"
#include "runtime/text.h"
#include "tolvex/time_texts.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const double any = input.ConsumeFloatingPoint<double>();
  const double below_100_hours = input.ConsumeFloatingPointInRange<double>(-10.0, 359999.0);
  const std::string text = input.ConsumeRemainingBytesAsString();

  const double seconds = tolvex::clock_seconds(text);
  FUZZ_CHECK(!std::isnan(seconds));

  for (const double x : {any, below_100_hours}) {
    const std::string clock = tolvex::clock_text(x);
    // The same three fields: the first colon becomes "h", the second "m".
    std::string stamp = clock;
    const char* separator = "hm";
    for (char& c : stamp)
      if (c == ':' && *separator != '\0')
        c = *separator++;
    FUZZ_CHECK(tolvex::stamp_text(x) == stamp + "s");
  }
  const std::string clock = tolvex::clock_text(below_100_hours);
  if (below_100_hours <= 0.0000001)
    FUZZ_CHECK(clock == "00:00:00");
  else
    FUZZ_CHECK(std::fabs(tolvex::clock_seconds(clock) - below_100_hours) <= 0.000001);
  return 0;
}
