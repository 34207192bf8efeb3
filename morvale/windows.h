/*
 * Gives each control one constant that pairs its window's number with its own number, and this
 * pair is what handlers pass to the property calls to say which control they mean. The templates
 * take only the second half for their .id fields, so a control's place on screen and its use in
 * handlers meet in these constants. The property names are brought in globally, so whoever
 * includes this can use them unqualified.
 */
#pragma once
// The two windows of the program and the identifiers of their controls.
#include "runtime/gui/gui.h"

// Every handler reads and writes its controls' properties; the runtime's
// words for that, once for all of them.
namespace prop = rt::gui::prop;
using rt::gui::get_int;
using rt::gui::get_text;
using rt::gui::set_int;
using rt::gui::set_text;

inline constexpr int kMainWindow = 1;
inline constexpr int kAboutWindow = 2;

// Number 0 stands for the window itself; its controls count from 1 and must stay unique within the
// window.
inline constexpr rt::gui::Control MainWindow{kMainWindow, 0};
inline constexpr rt::gui::Control 编辑框1{kMainWindow, 1};
inline constexpr rt::gui::Control 图形按钮_打开{kMainWindow, 2};
inline constexpr rt::gui::Control 外形框1{kMainWindow, 3};
// Invisible in the template; on_main_window_created registers it for the whole main window.
inline constexpr rt::gui::Control 拖放对象1{kMainWindow, 4};
inline constexpr rt::gui::Control 编辑框6{kMainWindow, 5};
inline constexpr rt::gui::Control 外形框2{kMainWindow, 6};
// Opposite of 单选框_分割: the click handlers of both set the same three disabled flags, so a change to
// one needs the other.
inline constexpr rt::gui::Control 单选框_分段{kMainWindow, 7};
inline constexpr rt::gui::Control 编辑框_分{kMainWindow, 8};
inline constexpr rt::gui::Control 标签8{kMainWindow, 9};
inline constexpr rt::gui::Control 单选框_分割{kMainWindow, 10};
inline constexpr rt::gui::Control 标签6{kMainWindow, 11};
inline constexpr rt::gui::Control 编辑框_开始时间{kMainWindow, 12};
inline constexpr rt::gui::Control 标签7{kMainWindow, 13};
inline constexpr rt::gui::Control 编辑框_结束时间{kMainWindow, 14};
inline constexpr rt::gui::Control 标签4{kMainWindow, 15};
inline constexpr rt::gui::Control 图片框1{kMainWindow, 16};
inline constexpr rt::gui::Control 标签_进行时间{kMainWindow, 17};
inline constexpr rt::gui::Control 标签_时间{kMainWindow, 18};
inline constexpr rt::gui::Control 按钮_播放{kMainWindow, 19};
inline constexpr rt::gui::Control 按钮_播放1{kMainWindow, 20};
inline constexpr rt::gui::Control 按钮_剪辑时间1{kMainWindow, 21};
inline constexpr rt::gui::Control 按钮_剪辑时间2{kMainWindow, 22};
inline constexpr rt::gui::Control 标签2{kMainWindow, 23};
// take_end reads back the left that take_start wrote here.
inline constexpr rt::gui::Control 标签3{kMainWindow, 24};
inline constexpr rt::gui::Control 滑块条1{kMainWindow, 25};
inline constexpr rt::gui::Control 透明标签6{kMainWindow, 26};
inline constexpr rt::gui::Control 编辑框5{kMainWindow, 27};
inline constexpr rt::gui::Control 图形按钮_打开2{kMainWindow, 28};
inline constexpr rt::gui::Control 图形按钮_打开3{kMainWindow, 29};
inline constexpr rt::gui::Control 外形框3{kMainWindow, 30};
inline constexpr rt::gui::Control 图形按钮_打开1{kMainWindow, 31};
inline constexpr rt::gui::Control 透明标签5{kMainWindow, 32};
inline constexpr rt::gui::Control 多功能条1{kMainWindow, 33};

namespace about {
// Numbers start again at 1, since the window number already tells these controls from the main
// ones.
inline constexpr rt::gui::Control AboutWindow{kAboutWindow, 0};
inline constexpr rt::gui::Control 编辑框1{kAboutWindow, 1};
inline constexpr rt::gui::Control 编辑框2{kAboutWindow, 2};
inline constexpr rt::gui::Control 图片框1{kAboutWindow, 3};
} // namespace about

const rt::gui::WindowTemplate& main_window_template();
const rt::gui::WindowTemplate& about_window_template();
