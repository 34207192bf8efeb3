#pragma once
// The two cut jobs; each is the whole body of one job thread. A job works
// with what the controls held when it started, read once in the order it
// first needs them: what is typed, played or cut meanwhile changes nothing
// for it.
#include <string>

// Equal segments of the source by the count.
struct SegmentInputs {
  std::string facts;   // 编辑框6
  std::string count;   // 编辑框_分, for the length and both passes
  std::string source;  // the file to cut
  std::string folder;  // 编辑框5
  double duration = 0;
};
// The controls as they stand now, for the source that START CUT checked.
SegmentInputs segment_inputs(std::string source);
void segment_job(const SegmentInputs& in);

// One clip of the source between the two times.
struct ClipInputs {
  std::string facts;   // 编辑框6
  std::string source;  // the file to cut
  std::string end;     // 编辑框_结束时间
  std::string start;   // 编辑框_开始时间
  std::string folder;  // 编辑框5
};
ClipInputs clip_inputs(std::string source);
void clip_job(const ClipInputs& in);
