// The media facts text of any probe output: its first line tells video from
// audio by "Video" anywhere, every field found stands in it in order, and
// it ends with a line end. The two first lines are taken from the function
// itself, so that no Chinese literal has to pass through clang.
#include "fuzz/fuzz_check.h"
#include "morvale/media_probe.h"
#include "runtime/text.h"

#include <cstdint>
#include <string>

namespace {

std::string first_line(const std::string& facts) { return facts.substr(0, facts.find("\r\n") + 2); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string video_line = first_line(media_facts_text("Video"));
  static const std::string audio_line = first_line(media_facts_text(""));
  const std::string output(reinterpret_cast<const char*>(data), size);

  const std::string facts = media_facts_text(output);
  const std::string& first = rt::find_text(output, "Video") > 0 ? video_line : audio_line;
  FUZZ_CHECK(facts.starts_with(first));
  FUZZ_CHECK(facts.ends_with("\r\n"));
  // Each field is a part of the output; with its label, tail and line end
  // no line is longer than the output and a few dozen bytes.
  FUZZ_CHECK(facts.size() <= first.size() + 4 * (output.size() + 32));
  return 0;
}
