// The converter's report on a file: its facts text and its duration.
#include "morvale/media_probe.h"

#include "common/text_between.h"
#include "morvale/globals.h"
#include "morvale/tolvex_binding.h"
#include "runtime/program.h"
#include "runtime/text.h"

// Runs the converter on a file with no output given and picks the facts text and the duration out
// of what it prints. Facts and duration each start their own run, so taking both costs two.
ConverterCommand media_probe_command(std::string_view path) {
  ConverterCommand c;
  c.program = rt::program_folder() + "/" + g_converter_copy_name;
  c.args = {"-i", file_argument(path)};
  c.command_line = "\"" + c.program + "\" -i \"" + std::string(path) + "\"";
  return c;
}

std::string media_probe(std::string_view path) {
  std::string output;
  run_converter_child(media_probe_command(path), [&output](std::string_view chunk) { output += chunk; });
  return output;
}

std::string media_facts_text(std::string_view probe_output) {
  // cut_kind later searches the facts for this same video heading to choose between mp4 and mp3,
  // so the two literals must stay equal.
  std::string facts = rt::find_text(probe_output, "Video") > 0 ? "视频文件\r\n" : "音频文件\r\n";
  static constexpr MarkedField fields[] = {
      {"Duration：", "Duration: ", ", start", ""},
      {"bitrate：", "bitrate: ", "kb/s", "kb/s"},
      {"Video：", "Video: ", "(High)", ""},
      {"Audi：", "Audio: ", ", stereo,", ""},
  };
  facts += marked_lines(probe_output, fields);
  return facts;
}

std::string media_facts_probe(std::string_view path) { return media_facts_text(media_probe(path)); }

// From "Duration: 00:01:30.50, start" the markers cut out "00:01:30.50", which texe_S turns into
// seconds.
double duration_probe(std::string_view path) {
  // Not trimmed: the blank before the time belongs to the left marker.
  return texe_S(text_between(media_probe(path), "Duration: ", ", "));
}
