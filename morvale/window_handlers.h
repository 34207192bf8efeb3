#pragma once
// Handlers of MainWindow that move text between controls and dialogs.
#include <string>

void on_clip_mode_click();
void on_segment_mode_click();
void on_open_file_click();
void on_output_folder_click();
// One path, or every dropped path followed by CR LF when several were.
void on_files_dropped(const std::string& text);
void on_about_click();
