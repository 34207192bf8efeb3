#pragma once
#include <string_view>

// The count box changed: each segment's length and estimated size in 标签4.
void segment_plan();

// Mebibytes that seconds of a stream at the bit rate in the text (kb/s, its
// leading number; none counts as 0) take.
double size_estimate(std::string_view bit_rate_text, double seconds);
