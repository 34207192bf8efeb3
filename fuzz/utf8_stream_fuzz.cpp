// The streaming UTF-8 decoder gives the same text however the bytes were
// split between reads.
#include "fuzz/fuzz_check.h"
#include "runtime/text.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::vector<std::size_t> reads;
  for (int i = input.ConsumeIntegralInRange(0, 8); i > 0; --i)
    reads.push_back(input.ConsumeIntegralInRange<std::size_t>(0, 8));
  const std::string bytes = input.ConsumeRemainingBytesAsString();

  rt::Utf8StreamDecoder whole;
  std::string expected = whole.feed(bytes);
  expected += whole.flush();

  rt::Utf8StreamDecoder split;
  std::string text;
  std::size_t at = 0;
  for (std::size_t i = 0; at < bytes.size(); ++i) {
    std::size_t n = reads.empty() ? 1 : reads[i % reads.size()];
    // A read of nothing changes nothing either.
    if (n == 0) {
      text += split.feed({});
      n = 1;
    }
    text += split.feed(std::string_view(bytes).substr(at, n));
    at += n;
  }
  text += split.flush();
  FUZZ_CHECK(text == expected);
  return 0;
}
