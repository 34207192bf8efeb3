/*
 * Cuts the bytes between two markers out of a text, and builds a labelled report by repeating that
 * cut from the text's start for each field, so fields need not follow the text's order.
 */
#include "common/text_between.h"

#include "runtime/text.h"

std::string text_between(std::string_view text, std::string_view left_marker,
                         std::string_view right_marker, int start_position, bool ignore_case) {
  int a = rt::find_text(text, left_marker, start_position, ignore_case);
  if (a < 0)
    return {};
  a += static_cast<int>(left_marker.size());
  const int b = rt::find_text(text, right_marker, a, ignore_case);
  // An empty right marker is "found" at position 1, before the field.
  if (b <= a)
    return {};
  // Positions count from 1: in "a[bc]d" the field starts at a = 3 and "]" is at b = 5, giving
  // substr(2, 2), "bc".
  return std::string(text.substr(static_cast<std::size_t>(a - 1), static_cast<std::size_t>(b - a)));
}

std::string marked_lines(std::string_view text, std::span<const MarkedField> fields) {
  std::string lines;
  for (const MarkedField& field : fields) {
    const std::string span = text_between(text, field.left, field.right);
    if (span.empty())
      continue;
    lines += field.label;
    lines += span;
    lines += field.tail;
    lines += "\r\n";
  }
  return lines;
}
