#pragma once
// Runs the converter on one media file with only an input named and cuts
// fields out of what it reports.
#include <string>
#include <string_view>
#include <vector>

namespace tolvex {

inline constexpr const char* kConverterName = "vornex.exe";

// How the converter is started for a probe. command_line is the text the
// system writes for it; the child itself gets program and args, so a path
// can never turn into options.
struct ProbeCommand {
  std::string program;
  std::string command_line;
  std::string current_directory;
  std::vector<std::string> args;
};
ProbeCommand probe_command(std::string_view media_path, std::string_view converter_folder);

// Everything the converter wrote, line feeds made CR LF.
std::string probe_run(std::string_view media_path, std::string_view converter_folder);

// The span after "Duration:" up to the next ", ".
std::string duration_text(std::string_view report);
// Up to four labelled lines: duration, bit rate, video codec, audio.
std::string media_summary(std::string_view report);

} // namespace tolvex
