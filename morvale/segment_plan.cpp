// The segment plan in 标签4: each segment's length and estimated size.
#include "morvale/segment_plan.h"

#include "common/text_between.h"
#include "morvale/converter_child.h"
#include "morvale/globals.h"
#include "morvale/loaded_file.h"
#include "morvale/tolvex_binding.h"
#include "morvale/windows.h"
#include "runtime/gui/gui.h"
#include "runtime/program.h"
#include "runtime/round.h"
#include "runtime/text.h"

#include <cmath>
#include <string>

namespace {

double segment_count() { return rt::number_value(get_text(编辑框_分, prop::content)); }

} // namespace

double size_estimate(std::string_view bit_rate_text, double seconds) {
  const double bytes_per_second = rt::number_value(bit_rate_text) * 1000 / 8;
  return bytes_per_second * seconds / (1024.0 * 1024.0);
}

void segment_plan() {
  if (get_text(编辑框1, prop::content).empty())
    return;
  if (segment_count() - 2 < -0.0000001)
    return;
  // A duration taken from another file is not this one's.
  const std::string path = get_text(编辑框1, prop::content);
  if (std::fabs(g_duration) <= 0.0000001 || g_duration_path != path) {
    // The library gets a relative path as every converter run does, so
    // that "x:y.mp3" stays a file rather than a protocol.
    keep_duration_of(path, texe_S(rt::trim(time_seu(file_argument(path), rt::program_folder()))));
  }

  const double length = g_duration / segment_count();
  const std::string segment_text = mirelo(g_duration / segment_count());
  const std::string bit_rate = text_between(get_text(编辑框6, prop::content), "bitrate：", " kb/s");
  const double size = rt::round_places(size_estimate(bit_rate, length), 1);
  if (size > 0.0000001)
    rt::gui::set_text(标签4, prop::content, segment_text + "/" + rt::number_text(size) + "M");
  else
    rt::gui::set_text(标签4, prop::content, segment_text);
}
