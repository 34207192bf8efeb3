#pragma once
// The facts and the duration that the window holds, each tied to the path it
// was taken from, so that nothing is cut or planned by another file's.
#include <string>
#include <string_view>

// The facts text of the file into 编辑框6.
void take_facts_of(const std::string& path);
// The file's seconds into g_duration and, as a clock time, 标签_进行时间.
void take_duration_of(const std::string& path);
// Seconds probed for the file kept as the duration, tied to it.
void keep_duration_of(const std::string& path, double seconds);
// Both, as PLAY takes them, without a player; false when the window was
// closed during the first probe, which then ends it.
bool take_facts_and_duration_of(const std::string& path);
// Whether both that the window holds are the file's.
bool holds_facts_and_duration_of(std::string_view path);
