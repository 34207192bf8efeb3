#pragma once
// The two cut jobs; each is the whole body of one job thread.

// Equal segments of the loaded file by the count in 编辑框_分.
void segment_job();
// One clip between the times in 编辑框_开始时间 and 编辑框_结束时间.
void clip_job();
