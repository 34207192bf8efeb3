#pragma once
// Output names and converter command lines of every cut piece. Pure text
// building, except that the stamps ask the library.
#include "morvale/converter_child.h"

#include <optional>
#include <string>
#include <string_view>

// What a re-encoding makes; the text is also the re-encoded output's
// extension.
struct CutKind {
  bool video = false;
  std::string text;  // "mp4" or "mp3"
};
// Video when the facts text holds "视频文件" anywhere, else audio.
CutKind cut_kind(std::string_view media_facts);

struct SourceName {
  std::string base;       // the file name before its last "."
  std::string extension;  // after it, without the dot
};
// The file name is what follows the last "/"; a name without a dot is all
// extension and no base.
SourceName split_source_path(std::string_view source_path);

// The start and end of a piece as its output name shows them. A start within
// 0.0000001 of zero is "00h00m00s" without asking the library.
std::string start_stamp(double start);
std::string end_stamp(double end);
// "（" start "-" end "）", with full-width brackets.
std::string file_name_tag(std::string_view start_stamp, std::string_view end_stamp);

// folder + base + tag + "_" segment (segments only) + "." + extension; the
// folder is taken as it is.
std::string cut_output_path(std::string_view folder, std::string_view base, std::string_view tag,
                            std::optional<int> segment, std::string_view extension);

// Codec options of the four cut commands, a blank at each end.
inline constexpr std::string_view kStreamCopyOptions = " -vcodec copy -acodec copy ";
inline constexpr std::string_view kVideoEncodeOptions = " -vcodec libxvid ";
inline constexpr std::string_view kSegmentAudioEncodeOptions = " -b:a 192k -acodec mp3 -ar 44100 ";
inline constexpr std::string_view kClipAudioEncodeOptions = " -acodec mp3 ";

// One cut command: its text exactly as the system writes it, and the same
// pieces as the child's argument vector. In the vector a relative source or
// output path gets "./" in front, so that one beginning with "-" (or looking
// like a protocol) is still a file and never an option.
ConverterCommand cut_command_line(std::string_view program_folder, std::string_view program_name, double start,
                                  std::string_view source_path, double length, std::string_view codec_options,
                                  std::string_view output_path);
