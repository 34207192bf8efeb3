#pragma once
// Clip mode: "{" and "}" take the playback position as the clip's start and
// end and show the marked part on the range bar 标签3.

// Where position p of a slider with maximum m falls on the 292-pixel track.
double mark_point(int position, int maximum);

void take_start();
void take_end();
// No clip marked: the slider at 0, the range bar over the whole track, both
// time boxes empty.
void reset_selection();
