#pragma once

// The count box changed: each segment's length and estimated size in 标签4.
void segment_plan();
