// The segment job and the clip job, each on its own thread.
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

// Cuts a source into pieces by running an external converter once per piece. Each job works from a
// struct of inputs read from the controls beforehand, tries a stream copy first, and re-encodes
// only when an expected output file is absent. Both jobs hand a Pieces and a Range to cut_piece,
// which builds the output path, runs the converter and returns that path for the existence check.
// A closing message box lists the paths that are still absent.
std::string content(rt::gui::Control box) { return get_text(box, prop::content); }

// One piece's time range as its output names show it.
struct Range {
  double start = 0;
  double length = 0;
  std::string tag;
};

// Stamps in the order the library is asked: start first.
Range range_of(double start, double end, double length) {
  // C++ leaves the evaluation order of function arguments open, so the start stamp gets its own
  // statement; nested in the call below, the end could be asked first.
  const std::string from = start_stamp(start);
  return {start, length, file_name_tag(from, end_stamp(end))};
}

// Where the pieces of one job come from and go to.
struct Pieces {
  // The views borrow from the job's inputs, which must outlive every cut_piece call.
  std::string_view source_path;
  SourceName source;
  std::string_view folder;
};

// One converter run of a piece; the path it wrote to.
std::string cut_piece(const Pieces& pieces, const Range& range, std::optional<int> segment,
                      std::string_view extension, std::string_view program, std::string_view options) {
  const std::string output = cut_output_path(pieces.folder, pieces.source.base, range.tag, segment, extension);
  converter_run(cut_command_line(rt::program_folder(), program, range.start, pieces.source_path, range.length,
                                 options, output),
                range.length, output);
  return output;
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

// start_cut calls this in the thread lambda's capture, so the controls are read before the new
// thread exists.
SegmentInputs segment_inputs(std::string source) {
  SegmentInputs in;
  in.facts = content(编辑框6);
  in.count = content(编辑框_分);
  in.duration = g_duration;
  in.source = std::move(source);
  in.folder = content(编辑框5);
  return in;
}

void segment_job(const SegmentInputs& in) {
  const CutKind kind = cut_kind(in.facts);
  const double length = in.duration / rt::number_value(in.count);
  const Pieces pieces{in.source, split_source_path(in.source), in.folder};
  const int count = rt::int_value(in.count);
  // Shows the segment in 标签4 and makes its range.
  auto begin_segment = [length](int i) {
    rt::gui::set_text(标签4, prop::content, "第：" + rt::int_text(i) + " 段");
    // Segments count from 1: with 90 seconds in 3 segments, length is 30 and segment 2 runs from
    // 30 to 60.
    return range_of(length * (i - 1), length * i, length);
  };
  auto cut_segment = [&](int i, std::string_view extension, std::string_view program, std::string_view options) {
    return cut_piece(pieces, begin_segment(i), i, extension, program, options);
  };

  // Segments whose stream copy was found after its run.
  std::vector<bool> copied;
  bool copy_missing = false;
  // Stops at the first copy that produced no file, because the second pass then goes through the
  // segments anyway.
  for (int i = 1; i <= count && !copy_missing; ++i) {
    const std::string output =
        cut_segment(i, pieces.source.extension, program_name(g_converter_copy_name), kStreamCopyOptions);
    copy_missing = !rt::path_exists(output);
    copied.push_back(!copy_missing);
  }

  std::vector<std::string> missing;
  if (copy_missing) {
    const std::string_view options = kind.video ? kVideoEncodeOptions : kSegmentAudioEncodeOptions;
    // Starts again at segment 1, so segments that were already copied are re-encoded too.
    for (int i = 1; i <= count; ++i) {
      const std::string output = cut_segment(i, kind.text, program_name(g_converter_encode_name), options);
      // A segment is reported only if neither pass left a file. When copy 3 of 4 is absent, copied
      // holds true, true, false: segments 1 and 2 count as kept, 3 is false, and 4 lies beyond the
      // vector, so the size test must come before the index.
      const bool copy_kept = static_cast<std::size_t>(i) <= copied.size() && copied[i - 1];
      if (!copy_kept && !rt::path_exists(output))
        missing.push_back(output);
    }
  }

  rt::gui::set_text(标签4, prop::content, "");
  rt::gui::message_box(closing_text(missing, "完成！              "), "信息：");
}

ClipInputs clip_inputs(std::string source) {
  ClipInputs in;
  in.facts = content(编辑框6);
  in.source = std::move(source);
  in.end = content(编辑框_结束时间);
  in.start = content(编辑框_开始时间);
  in.folder = content(编辑框5);
  return in;
}

void clip_job(const ClipInputs& in) {
  const CutKind kind = cut_kind(in.facts);
  const Pieces pieces{in.source, split_source_path(in.source), in.folder};
  const double end = texe_S(in.end);
  const double start = texe_S(in.start);
  // The converter is given a length, not an end: from 10 to 25 seconds it gets a start of 10 and a
  // length of 15.
  const Range range = range_of(start, end, end - start);

  // Holds one path at most; a vector lets closing_text serve both jobs.
  std::vector<std::string> missing;
  // Without a segment number the output name has no "_" suffix.
  const std::string copy = cut_piece(pieces, range, std::nullopt, pieces.source.extension,
                                     program_name(g_converter_copy_name), kStreamCopyOptions);
  if (!rt::path_exists(copy)) {
    const std::string output =
        cut_piece(pieces, range, std::nullopt, kind.text, program_name(g_converter_encode_name),
                  kind.video ? kVideoEncodeOptions : kClipAudioEncodeOptions);
    if (!rt::path_exists(output))
      missing.push_back(output);
  }
  rt::gui::message_box(closing_text(missing, "完成！                "), "完了信息           ");
}
