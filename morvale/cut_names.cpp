// Output names and converter command lines of the cut pieces.
#include "morvale/cut_names.h"

#include "morvale/tolvex_binding.h"
#include "runtime/text.h"

#include <cmath>

namespace {

// The last count bytes; none for a count of 0 or less, all for more than
// there are.
std::string last_bytes(std::string_view text, long count) {
  // Must precede the cast: a negative count would turn into a huge unsigned one.
  if (count <= 0)
    return {};
  const auto n = static_cast<std::size_t>(count);
  // The size test keeps the subtraction from wrapping below zero.
  return std::string(n >= text.size() ? text : text.substr(text.size() - n));
}

std::string first_bytes(std::string_view text, long count) {
  if (count <= 0)
    return {};
  // substr shortens a count that runs past the end, so only the start needs a guard.
  return std::string(text.substr(0, static_cast<std::size_t>(count)));
}

// The blank-separated words of the codec options.
void append_words(std::vector<std::string>& args, std::string_view options) {
  std::size_t i = 0;
  while (i < options.size()) {
    // After the last word find gives npos, which min turns into the text's size, so i passes the
    // end and the loop stops. A leading or doubled blank gives end == i and adds no empty
    // argument.
    const std::size_t end = std::min(options.find(' ', i), options.size());
    if (end > i)
      args.emplace_back(options.substr(i, end - i));
    i = end + 1;
  }
}

} // namespace

CutKind cut_kind(std::string_view media_facts) {
  if (rt::find_text(media_facts, "视频文件") > 0)
    return {true, "mp4"};
  return {false, "mp3"};
}

SourceName split_source_path(std::string_view source_path) {
  const long size = static_cast<long>(source_path.size());
  // Positions count from 1: in "/a/b.mp3" the last "/" is at 3 of 8 bytes, leaving the last 5,
  // "b.mp3".
  const std::string file_name = last_bytes(source_path, size - rt::find_last_char(source_path, '/'));
  const int dot = rt::find_last_char(file_name, '.');
  // With no dot the position counts as -1: the whole name is the extension.
  const long d = dot > 0 ? dot : -1;
  // For "b.mp3" d is 2, giving 1 byte of base, "b", and 3 of extension, "mp3". With d at -1 the
  // base count is negative, hence empty, and the extension count exceeds the size, hence the whole
  // name.
  return {first_bytes(file_name, d - 1), last_bytes(file_name, static_cast<long>(file_name.size()) - d)};
}

std::string start_stamp(double start) {
  if (std::fabs(start) <= 0.0000001)
    return "00h00m00s";
  return tmie_mirelo(start);
}

std::string end_stamp(double end) { return tmie_mirelo(end); }

std::string file_name_tag(std::string_view start_stamp, std::string_view end_stamp) {
  return "（" + std::string(start_stamp) + "-" + std::string(end_stamp) + "）";
}

std::string cut_output_path(std::string_view folder, std::string_view base, std::string_view tag,
                            std::optional<int> segment, std::string_view extension) {
  std::string path = std::string(folder) + std::string(base) + std::string(tag);
  if (segment)
    path += "_" + rt::int_text(*segment);
  return path + "." + std::string(extension);
}

ConverterCommand cut_command_line(std::string_view program_folder, std::string_view program_name, double start,
                                  std::string_view source_path, double length, std::string_view codec_options,
                                  std::string_view output_path) {
  ConverterCommand c;
  c.program = std::string(program_folder) + "/" + std::string(program_name);
  const std::string start_text = rt::number_text(start);
  const std::string length_text = rt::number_text(length);
  // The blanks at both ends of the codec options separate them from the length and from the quoted
  // output path; options without them would run together with their neighbours.
  c.command_line = "\"" + c.program + "\" -ss " + start_text + " -i \"" + std::string(source_path) + "\" -t " +
                   length_text + std::string(codec_options) + "\"" + std::string(output_path) + "\"";
  // The vector needs no quotes, since each element is already one argument. Standing before "-i",
  // "-ss" seeks in the input; "-t" after it limits the output.
  c.args = {"-ss", start_text, "-i", file_argument(source_path), "-t", length_text};
  append_words(c.args, codec_options);
  // The output is ffmpeg's one positional argument.
  c.args.push_back(file_argument(output_path));
  return c;
}
