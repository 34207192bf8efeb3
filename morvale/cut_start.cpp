// START CUT: the checks in their order, then the job of the mode on its thread.
#include "morvale/cut_start.h"

#include "morvale/cut_jobs.h"
#include "morvale/globals.h"
#include "morvale/loaded_file.h"
#include "morvale/tolvex_binding.h"
#include "morvale/windows.h"
#include "runtime/gui/gui.h"

#include <string>

using rt::gui::message_box;

namespace {

// A time counts as later only beyond the shared tolerance.
bool later_than(double a, double b) { return a - b > 0.0000001; }

bool box_empty(rt::gui::Control box) { return get_text(box, prop::content).empty(); }

double seconds_in(rt::gui::Control box) { return texe_S(get_text(box, prop::content)); }

} // namespace

void start_cut() {
  // A path typed and never played is checked and cut by its own facts and
  // length, not by those of the file played last.
  const std::string source = get_text(编辑框1, prop::content);
  if (!source.empty() && !holds_facts_and_duration_of(source) && !take_facts_and_duration_of(source))
    return;

  if (box_empty(编辑框5)) {
    message_box("请输入保存位置         ");
    return;
  }
  if (source.empty()) {
    message_box("请添加文件         ");
    return;
  }
  if (get_int(单选框_分段, prop::checked) != 0)
    g_last_job_thread = rt::gui::start_thread([in = segment_inputs(source)] { segment_job(in); });
  if (get_int(单选框_分割, prop::checked) == 0)
    return;

  if (box_empty(编辑框_开始时间)) {
    message_box("请添加开始时间         ");
    return;
  }
  if (box_empty(编辑框_结束时间)) {
    message_box("请添加结束时间         ");
    return;
  }
  if (later_than(seconds_in(编辑框_结束时间), g_duration)) {
    message_box("结束时间不能大过文件实际时间        ");
    return;
  }
  if (later_than(seconds_in(编辑框_开始时间), g_duration)) {
    message_box("开始时间不能大过文件实际时间        ");
    return;
  }
  const double start = seconds_in(编辑框_开始时间);
  const double end = seconds_in(编辑框_结束时间);
  if (later_than(start, end)) {
    message_box("开始时间不能大过结束时间        ");
    return;
  }
  g_last_job_thread = rt::gui::start_thread([in = clip_inputs(source)] { clip_job(in); });
}
