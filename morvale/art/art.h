#pragma once
// The program's pictures, drawn at build time and carried as encoded bytes.
#include "runtime/gui/gui.h"

// 图形按钮_打开: a folder and "文件夹".
extern const rt::gui::Picture art_folder_normal, art_folder_hover, art_folder_pressed;
// 图形按钮_打开2: "文件位置".
extern const rt::gui::Picture art_location_normal, art_location_hover, art_location_pressed;
// 图形按钮_打开3: a question mark and "关于".
extern const rt::gui::Picture art_about_normal, art_about_hover, art_about_pressed;
// 图形按钮_打开1: scissors and "分割处理".
extern const rt::gui::Picture art_cut_normal, art_cut_hover, art_cut_pressed;
// 图片框1 until a player draws into it.
extern const rt::gui::Picture art_preview;
// 按钮_播放 and 按钮_播放1, 16 x 16 JPEG.
extern const rt::gui::Picture art_play, art_pause;
// 图片框1 of the About window.
extern const rt::gui::Picture art_about_picture;
extern const rt::gui::Picture art_icon;
