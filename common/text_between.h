#pragma once
// The marker span: the bytes between the first left marker at or after the
// start position and the first right marker after it.
#include <span>
#include <string>
#include <string_view>

std::string text_between(std::string_view text, std::string_view left_marker,
                         std::string_view right_marker, int start_position = 0,
                         bool ignore_case = false);

// One labelled line of a report: the span between the markers, with the
// label before it and the tail after it.
struct MarkedField {
  const char* label;
  const char* left;
  const char* right;
  const char* tail;
};
// The line of each field whose span is not empty, in order, each ended by
// CR LF; a field that is not found leaves no line.
std::string marked_lines(std::string_view text, std::span<const MarkedField> fields);
