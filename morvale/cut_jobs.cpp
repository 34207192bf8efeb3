#include "morvale/cut_jobs.h"

#include "morvale/converter_run.h"
#include "morvale/cut_names.h"
#include "morvale/globals.h"
#include "morvale/tolvex_binding.h"
#include "morvale/windows.h"
#include "runtime/gui/gui.h"
#include "runtime/program.h"
#include "runtime/text.h"

#include <optional>
#include <string>
#include <vector>

namespace {

std::string content(rt::gui::Control box) { return get_text(box, prop::content); }

// One piece's time range as its output names show it.
struct Range {
  double start = 0;
  double length = 0;
  std::string tag;
};

// Stamps in the order the library is asked: start first.
Range range_of(double start, double end, double length) {
  const std::string from = start_stamp(start);
  return {start, length, file_name_tag(from, end_stamp(end))};
}

// One converter run of a piece into the folder as 编辑框5 holds it now; the
// path it wrote to.
std::string cut_piece(const SourceName& source, const Range& range, std::optional<int> segment,
                      std::string_view extension, std::string_view program, std::string_view options) {
  const std::string source_path = content(编辑框1);
  const std::string output = cut_output_path(content(编辑框5), source.base, range.tag, segment, extension);
  converter_run(cut_command_line(rt::program_folder(), program, range.start, source_path, range.length, options,
                                 output),
                range.length, output);
  return output;
}

// The stream copy's output, looked for under the folder as it stands now.
bool copy_written(const SourceName& source, const Range& range, std::optional<int> segment) {
  return rt::path_exists(cut_output_path(content(编辑框5), source.base, range.tag, segment, source.extension));
}

// The closing box's text when pieces are missing; otherwise the done text.
std::string closing_text(const std::vector<std::string>& missing, std::string_view done) {
  if (missing.empty())
    return std::string(done);
  std::string text = "以下片段未能写出：";
  for (const std::string& path : missing)
    text += "\r\n" + path;
  return text;
}

} // namespace

void segment_job() {
  const CutKind kind = cut_kind(content(编辑框6));
  const double length = g_duration / rt::number_value(content(编辑框_分));
  const SourceName source = split_source_path(content(编辑框1));
  // Shows the segment in 标签4 and makes its range.
  auto begin_segment = [length](int i) {
    rt::gui::set_text(标签4, prop::content, "第：" + rt::int_text(i) + " 段");
    return range_of(length * (i - 1), length * i, length);
  };

  // Segments whose stream copy was found after its run.
  std::vector<bool> copied;
  bool copy_missing = false;
  const int copies = rt::int_value(content(编辑框_分));
  for (int i = 1; i <= copies && !copy_missing; ++i) {
    const Range range = begin_segment(i);
    cut_piece(source, range, i, source.extension, program_name(g_converter_copy_name), kStreamCopyOptions);
    copy_missing = !copy_written(source, range, i);
    copied.push_back(!copy_missing);
  }

  std::vector<std::string> missing;
  if (copy_missing) {
    const std::string_view options = kind.video ? kVideoEncodeOptions : kSegmentAudioEncodeOptions;
    const int encodes = rt::int_value(content(编辑框_分));
    for (int i = 1; i <= encodes; ++i) {
      const std::string output =
          cut_piece(source, begin_segment(i), i, kind.text, program_name(g_converter_encode_name), options);
      const bool copy_kept = static_cast<std::size_t>(i) <= copied.size() && copied[i - 1];
      if (!copy_kept && !rt::path_exists(output))
        missing.push_back(output);
    }
  }

  rt::gui::set_text(标签4, prop::content, "");
  rt::gui::message_box(closing_text(missing, "完成！              "), "信息：");
}

void clip_job() {
  const CutKind kind = cut_kind(content(编辑框6));
  const SourceName source = split_source_path(content(编辑框1));
  const double end = texe_S(content(编辑框_结束时间));
  const double start = texe_S(content(编辑框_开始时间));
  const Range range = range_of(start, end, end - start);

  std::vector<std::string> missing;
  cut_piece(source, range, std::nullopt, source.extension, program_name(g_converter_copy_name), kStreamCopyOptions);
  if (!copy_written(source, range, std::nullopt)) {
    const std::string output = cut_piece(source, range, std::nullopt, kind.text, program_name(g_converter_encode_name),
                                         kind.video ? kVideoEncodeOptions : kClipAudioEncodeOptions);
    if (!rt::path_exists(output))
      missing.push_back(output);
  }
  rt::gui::message_box(closing_text(missing, "完成！                "), "完了信息           ");
}
