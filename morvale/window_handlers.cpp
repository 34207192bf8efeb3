// The main window's handlers for the mode radios, the dialogs, drops and About.
#include "morvale/window_handlers.h"

#include "morvale/player_link.h"
#include "morvale/selection_marks.h"
#include "morvale/windows.h"
#include "runtime/gui/gui.h"

#include <string>
#include <vector>

namespace {
// "/" is never the second byte of a two-byte character, so looking at the
// last byte is enough.
bool ends_with_slash(const std::string& text) { return !text.empty() && text.back() == '/'; }
} // namespace

void on_clip_mode_click() {
  if (get_int(单选框_分割, prop::checked) != 0) {
    set_int(按钮_剪辑时间1, prop::disabled, 0);
    set_int(按钮_剪辑时间2, prop::disabled, 0);
    set_int(编辑框_分, prop::disabled, 1);
  } else {
    set_int(按钮_剪辑时间1, prop::disabled, 1);
    set_int(按钮_剪辑时间2, prop::disabled, 1);
    set_text(标签4, prop::content, "");
    set_int(编辑框_分, prop::disabled, 0);
  }
}

void on_segment_mode_click() {
  if (get_int(单选框_分段, prop::checked) != 0) {
    set_int(编辑框_分, prop::disabled, 0);
    set_int(按钮_剪辑时间1, prop::disabled, 1);
    set_int(按钮_剪辑时间2, prop::disabled, 1);
    set_text(标签4, prop::content, "");
    reset_selection();
  } else {
    set_int(按钮_剪辑时间1, prop::disabled, 0);
    set_int(按钮_剪辑时间2, prop::disabled, 0);
    set_int(编辑框_分, prop::disabled, 1);
  }
}

void on_open_file_click() {
  const std::vector<std::string> paths = rt::gui::open_file_dialog({
      .title = "加载视频或音频文件",
      .filter = "所有文件（*.*,*.*）|*.*;*.*",
      .multiple = true,
      .must_exist = true,
  });
  if (paths.empty())
    return;
  set_text(编辑框1, prop::content, paths.front());
  play_file();
}

void on_output_folder_click() {
  std::string folder = rt::gui::browse_for_folder("打开文件夹             ");
  if (folder.empty())
    return;
  if (!ends_with_slash(folder))
    folder += '/';
  set_text(编辑框5, prop::content, folder);
}

void on_files_dropped(const std::string& text) {
  // Only a root such as "/" ends with the separator; it is not taken.
  if (ends_with_slash(text))
    return;
  set_text(编辑框1, prop::content, text);
  if (!get_text(编辑框1, prop::content).empty())
    play_file();
}

void on_about_click() { rt::gui::load_window(about_window_template(), true, kMainWindow); }
