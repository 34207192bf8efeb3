#pragma once
// What a loaded file is, from the converter's report on it: the media facts
// text shown in 编辑框6 and read back by the cut jobs, and its duration.
#include "morvale/converter_child.h"

#include <string>
#include <string_view>

// The converter started with the file as its only input.
ConverterCommand media_probe_command(std::string_view path);

// Everything one converter run on the file wrote, both streams together.
std::string media_probe(std::string_view path);
// The facts text of a probe output; media_facts_probe is this of one run.
std::string media_facts_text(std::string_view probe_output);
std::string media_facts_probe(std::string_view path);
// Seconds of the file, 0 when the converter reports none.
double duration_probe(std::string_view path);
