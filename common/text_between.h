#pragma once
// The marker span: the bytes between the first left marker at or after the
// start position and the first right marker after it.
#include <string>
#include <string_view>

std::string text_between(std::string_view text, std::string_view left_marker,
                         std::string_view right_marker, int start_position = 0,
                         bool ignore_case = false);
