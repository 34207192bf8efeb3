#pragma once
// The runtime's fatal error: a box whose text begins "运行时出错!", then the
// process ends at once with exit code -1 (no exit routine runs).
#include <string>
#include <string_view>

namespace rt {

// The box's full text from an optional error code and message.
std::string fatal_error_text(std::string_view code, std::string_view message);

// How the box is shown; the GUI layer installs one. When there is none, or
// it cannot show a box (false), the text goes to standard error.
using FatalBoxShower = bool (*)(const std::string& text_cp936);
void set_fatal_box_shower(FatalBoxShower shower);

[[noreturn]] void fatal_error(std::string_view message, std::string_view code = {});

// "分配 %d 字节内存失败!" and the end.
[[noreturn]] void fatal_out_of_memory(std::size_t bytes);

} // namespace rt

// A library carries its own copy of this runtime, without windows. When that
// copy has no box of its own, its fatal error is handed to the program that
// loaded it, through this entry point, so that the user sees the program's
// box. A program offers it by exporting the symbol (linker option
// -Wl,--export-dynamic-symbol=morvale_fatal_error); the library keeps its own
// copy local.
extern "C" [[noreturn]] __attribute__((visibility("default"))) void morvale_fatal_error(const char* message_cp936,
                                                                                       const char* code_cp936);
