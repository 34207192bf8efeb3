#pragma once
// One converter run of a cut job, moving the progress bar 多功能条1 from the
// converter's "time=" reports.
#include "morvale/converter_child.h"

#include <optional>
#include <string_view>

// Where one chunk of the converter's output puts the bar for a piece of
// total seconds: the first "time=" report in it, in percent, truncated; 0 when
// the quotient is not finite. Nothing when the chunk holds no report.
std::optional<int> progress_position(std::string_view chunk, double total);

// Runs the command, which writes output_path, on the calling job thread until
// its output ends; each chunk is judged by itself, never joined with the
// next. The bar stands at 0 afterwards. What a failed run left under a name
// that was free before is gone (run_converter_writing). The exit code, 1
// when the converter reported that it could not finish its output, -1 when
// it did not start.
int converter_run(const ConverterCommand& command, double total, std::string_view output_path);
