// The templates of the main window and the About window.
#include "morvale/windows.h"

#include "morvale/art/art.h"
#include "morvale/cut_start.h"
#include "morvale/segment_plan.h"
#include "morvale/player_link.h"
#include "morvale/selection_marks.h"
#include "morvale/startup.h"
#include "morvale/window_handlers.h"

using rt::gui::Kind;
using rt::gui::Rgb;

namespace {

// Fills the main window and is repeated as the back colour of its shape boxes and most of its edit
// boxes, so these blend into the window; a new shade here moves them all together.
constexpr Rgb kWindowGreen{0x80, 0xA0, 0x80};
// Text colour of the captions, radios and time boxes, which stand on one of the two greens.
constexpr Rgb kYellow{0xFF, 0xFF, 0x00};
// Serves two ends: the text of 标签_时间, which sets it apart from the yellow 标签_进行时间 above it, and
// the paper of the second About box.
constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};
// Marks the two boxes that hold paths, 编辑框1 for the input and 编辑框5 for the output folder, and
// colours the second About text.
constexpr Rgb kBlueText{0x00, 0x60, 0xC0};
// Outlines 外形框1 and 外形框2; the frame around the cut button, 外形框3, takes kGrey instead.
constexpr Rgb kFrameLine{0x00, 0xE0, 0x80};
// Shared by both windows: the track 标签2 and the line of 外形框3 in the main one, the whole background
// in the About one. A change for the track also recolours the About window.
constexpr Rgb kGrey{0xC0, 0xC0, 0xC0};
// Sets the count box 编辑框_分 off from the lighter window; nothing else uses it.
constexpr Rgb kDarkGreen{0x00, 0x80, 0x00};
// Colours 标签3, the marked part shown over the grey 标签2. With the slider at 50 of 100, take_start
// puts the bar's left at 152 (146 + 6) and its width at 146 (292 - 146); take_end at 75 then makes
// the width 73 (219 - 152 + 6).
constexpr Rgb kRangeBlue{0x00, 0x88, 0xFF};

} // namespace

// clang-format off
const rt::gui::WindowTemplate& main_window_template() {
  // Some numbers here are tied to other code: 标签2's width 292 equals kBarScale, and 标签3's left 12
  // and width 287 are what reset_selection writes back, so they must change together. The opening
  // state is the one on_segment_mode_click leaves: 单选框_分段 checked, 编辑框_分 enabled, both 剪辑时间
  // buttons disabled. A control with .parent is placed within that box (编辑框6 at 16,5 fits the 344
  // by 89 of 外形框1), and the parent is listed before it. 标签4 has no parent, so its 512,162 counts
  // from the window although it falls inside 外形框2.
  static const rt::gui::WindowTemplate window{
    .id = kMainWindow, .title = "MorvaleV2.8",
    .left = 50, .top = 50, .width = 677, .height = 381,
    .background = kWindowGreen, .centred = true, .esc_closes = true,
    .minimise_box = true, .maximise_box = false, .icon = art_icon,
    .controls = {
      {.id = 编辑框1.id, .kind = Kind::edit_box, .left = 384, .top = 24, .width = 272, .height = 24,
       .text_colour = kBlueText, .back_colour = kWindowGreen, .border = true},
      {.id = 图形按钮_打开.id, .kind = Kind::image_button, .left = 311, .top = 24, .width = 64, .height = 24,
       .pictures = {art_folder_normal, art_folder_hover, art_folder_pressed},
       .on_click = on_open_file_click},
      {.id = 外形框1.id, .kind = Kind::shape_box, .left = 312, .top = 58, .width = 344, .height = 89,
       .back_colour = kWindowGreen, .line_colour = kFrameLine},
      {.id = 拖放对象1.id, .kind = Kind::drop_target, .left = 16, .top = 14, .width = 24, .height = 24,
       .parent = 外形框1.id, .visible = false,
       .accepts_files = true,
       .on_files_dropped = on_files_dropped},
      {.id = 编辑框6.id, .kind = Kind::edit_box, .left = 16, .top = 5, .width = 312, .height = 81,
       .parent = 外形框1.id,
       .text_colour = kYellow, .back_colour = kWindowGreen, .font_height = 14, .multi_line = true, .read_only = true},
      {.id = 外形框2.id, .kind = Kind::shape_box, .left = 312, .top = 152, .width = 344, .height = 104,
       .back_colour = kWindowGreen, .line_colour = kFrameLine},
      {.id = 单选框_分段.id, .kind = Kind::radio_box, .left = 8, .top = 1, .width = 68, .height = 37,
       .parent = 外形框2.id, .text = "分割为：",
       .text_colour = kYellow, .back_colour = kWindowGreen, .checked = true,
       .on_click = on_segment_mode_click},
      {.id = 编辑框_分.id, .kind = Kind::edit_box, .left = 72, .top = 7, .width = 48, .height = 24,
       .parent = 外形框2.id, .text = "2",
       .text_colour = kYellow, .back_colour = kDarkGreen, .font_height = 19, .bold = true,
       .centred = true, .digits_only = true, .spin_minimum = 2, .spin_maximum = 1000,
       .on_change = segment_plan},
      {.id = 标签8.id, .kind = Kind::label, .left = 136, .top = 7, .width = 64, .height = 24,
       .parent = 外形框2.id, .text = "相等的段落", .text_colour = kYellow},
      {.id = 单选框_分割.id, .kind = Kind::radio_box, .left = 8, .top = 33, .width = 80, .height = 40,
       .parent = 外形框2.id, .text = "分割选择：",
       .text_colour = kYellow, .back_colour = kWindowGreen, .checked = false,
       .on_click = on_clip_mode_click},
      {.id = 标签6.id, .kind = Kind::label, .left = 88, .top = 40, .width = 64, .height = 24,
       .parent = 外形框2.id, .text = "开始时间：", .text_colour = kYellow},
      {.id = 编辑框_开始时间.id, .kind = Kind::edit_box, .left = 152, .top = 40, .width = 169, .height = 24,
       .parent = 外形框2.id, .text_colour = kYellow, .back_colour = kWindowGreen, .border = true},
      {.id = 标签7.id, .kind = Kind::label, .left = 88, .top = 70, .width = 64, .height = 24,
       .parent = 外形框2.id, .text = "结果时间：", .text_colour = kYellow},
      {.id = 编辑框_结束时间.id, .kind = Kind::edit_box, .left = 151, .top = 72, .width = 169, .height = 24,
       .parent = 外形框2.id, .text_colour = kYellow, .back_colour = kWindowGreen, .border = true},
      {.id = 标签4.id, .kind = Kind::label, .left = 512, .top = 162, .width = 138, .height = 24,
       .text_colour = kYellow},
      {.id = 图片框1.id, .kind = Kind::picture_box, .left = 5, .top = 24, .width = 300, .height = 200,
       .pictures = {art_preview}},
      {.id = 标签_进行时间.id, .kind = Kind::transparent_label, .left = 173, .top = 222, .width = 131, .height = 16,
       .text = "00:00:00", .text_colour = kYellow},
      {.id = 标签_时间.id, .kind = Kind::transparent_label, .left = 173, .top = 237, .width = 131, .height = 24,
       .text = "00:00:00", .text_colour = kWhite},
      {.id = 按钮_播放.id, .kind = Kind::super_button, .left = 5, .top = 227, .width = 24, .height = 24,
       .pictures = {art_play},
       .on_click = play_file},
      {.id = 按钮_播放1.id, .kind = Kind::super_button, .left = 33, .top = 227, .width = 24, .height = 24,
       .pictures = {art_pause},
       .on_click = pause_toggle},
      {.id = 按钮_剪辑时间1.id, .kind = Kind::super_button, .left = 72, .top = 227, .width = 24, .height = 24,
       .text = "{", .disabled = true, .bold = true,
       .on_click = take_start},
      {.id = 按钮_剪辑时间2.id, .kind = Kind::super_button, .left = 116, .top = 227, .width = 24, .height = 24,
       .text = "}", .disabled = true, .bold = true,
       .on_click = take_end},
      {.id = 标签2.id, .kind = Kind::label, .left = 9, .top = 257, .width = 292, .height = 10,
       .back_colour = kGrey, .border = true},
      {.id = 标签3.id, .kind = Kind::label, .left = 12, .top = 260, .width = 287, .height = 5,
       .back_colour = kRangeBlue},
      {.id = 滑块条1.id, .kind = Kind::slider, .left = -1, .top = 272, .width = 313, .height = 24,
       .minimum = 1, .maximum = 100, .position = 1, .page_step = 1, .line_step = 1,
       .on_change = slider_seek},
      {.id = 透明标签6.id, .kind = Kind::transparent_label, .left = 7, .top = 303, .width = 64, .height = 24,
       .text = "输出位置：", .text_colour = kYellow},
      {.id = 编辑框5.id, .kind = Kind::edit_box, .left = 64, .top = 304, .width = 128, .height = 24,
       .text_colour = kBlueText, .back_colour = kWindowGreen, .border = true},
      {.id = 图形按钮_打开2.id, .kind = Kind::image_button, .left = 200, .top = 304, .width = 64, .height = 24,
       .pictures = {art_location_normal, art_location_hover, art_location_pressed},
       .on_click = on_output_folder_click},
      {.id = 图形按钮_打开3.id, .kind = Kind::image_button, .left = 270, .top = 304, .width = 40, .height = 24,
       .pictures = {art_about_normal, art_about_hover, art_about_pressed},
       .on_click = on_about_click},
      {.id = 外形框3.id, .kind = Kind::shape_box, .left = 315, .top = 264, .width = 338, .height = 64,
       .line_colour = kGrey},
      {.id = 图形按钮_打开1.id, .kind = Kind::image_button, .left = 34, .top = 8, .width = 280, .height = 48,
       .parent = 外形框3.id,
       .pictures = {art_cut_normal, art_cut_hover, art_cut_pressed},
       .on_click = start_cut},
      {.id = 透明标签5.id, .kind = Kind::transparent_label, .left = 8, .top = 330, .width = 32, .height = 16,
       .text = "进度：", .text_colour = kYellow, .font_height = 10},
      {.id = 多功能条1.id, .kind = Kind::bar, .left = 48, .top = 328, .width = 608, .height = 24,
       .position = 0},
    },
    .on_created = on_main_window_created,
    .on_destroyed = on_main_window_destroyed,
  };
  // The object is static, so the reference outlives the call; it is filled at the first call and
  // later ones get the same one.
  return window;
}

// on_about_click loads this with kMainWindow as the last argument. No control here has a handler,
// so nothing in the window calls back into the program. The name with its version is written both
// in this text and in the main window's title, and a new version has to change both.
const rt::gui::WindowTemplate& about_window_template() {
  // The about:: prefix matters: without it the main window's control of the same name would be
  // taken and still compile. For 图片框1 that would give 16 instead of 3, while for 编辑框1 both are 1
  // and the slip would not show. Designated initialisers must follow the order in which the
  // runtime declares the fields, or the code does not compile.
  static const rt::gui::WindowTemplate window{
    .id = kAboutWindow, .title = "关于",
    .width = 420, .height = 235,
    .background = kGrey, .centred = true, .esc_closes = false,
    .minimise_box = true, .maximise_box = false,
    .controls = {
      {.id = about::编辑框1.id, .kind = Kind::edit_box, .left = 2, .top = 1, .width = 408, .height = 110,
       .text = "MorvaleV2.8\r\n"
               "视频音频分割工具：快速、无损地分割视频和音频文件。\r\n"
               "视频：mkv、3gp、avi、flv、mov、mp4、mpg、rmvb、vob、wmv\r\n"
               "音频：MP3、aac、flac、ogg、mmf、amr,m4a,m4r,wma,wav,wv",
       .multi_line = true, .read_only = true},
      {.id = about::编辑框2.id, .kind = Kind::edit_box, .left = 2, .top = 104, .width = 408, .height = 104,
       .text = "    预览窗口不能播放某个文件时，请安装视频解码器包“通用影音解码包”"
               "（安装文件 codecs-setup.exe），各大软件下载站点都可以找到。\r\n"
               "    使用中遇到任何问题，欢迎通过软件的发布页面与作者联系。",
       .text_colour = kBlueText, .back_colour = kWhite, .multi_line = true, .read_only = true},
      {.id = about::图片框1.id, .kind = Kind::picture_box, .left = 104, .top = -3, .width = 32, .height = 24,
       .pictures = {art_about_picture}},
    },
  };
  // A second click on About gets the template built at the first.
  return window;
}
// clang-format on
