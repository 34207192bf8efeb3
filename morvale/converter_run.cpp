// One converter run of a cut job, with the progress bar following its reports.
#include "morvale/converter_run.h"

#include "common/text_between.h"
#include "morvale/tolvex_binding.h"
#include "morvale/windows.h"
#include "runtime/gui/gui.h"
#include "runtime/round.h"
#include "runtime/text.h"

std::optional<int> progress_position(std::string_view chunk, double total) {
  if (rt::find_text(chunk, "time=") < 1)
    return std::nullopt;
  const double seconds = texe_S(text_between(chunk, "time=", " bitrate="));
  // A report far past a tiny total still gives a position, not an overflow.
  return rt::truncate_finite_to_int(seconds * 100.0 / total);
}

int converter_run(const ConverterCommand& command, double total, std::string_view output_path) {
  const int code = run_converter_writing(command, output_path, [total](std::string_view chunk) {
    if (const std::optional<int> position = progress_position(chunk, total))
      rt::gui::set_int(多功能条1, rt::gui::prop::bar_position, *position);
  });
  rt::gui::set_int(多功能条1, rt::gui::prop::bar_position, 0);
  return code;
}
