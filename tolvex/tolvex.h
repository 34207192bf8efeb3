#pragma once
// The library's entry points, exported by name and undecorated. Texts are
// NUL-terminated code page 936; a null argument counts as empty, a null
// result is the empty text. A returned text stays the library's and is valid
// until the same entry point's next call, from any thread.

#define TOLVEX_EXPORT __attribute__((visibility("default")))

extern "C" {
TOLVEX_EXPORT const char* mirelo(double seconds);
TOLVEX_EXPORT const char* mirelo_shoi(const char* text);
TOLVEX_EXPORT double texe_S(const char* text);
TOLVEX_EXPORT const char* time_bi(const char* media_path, const char* converter_folder);
TOLVEX_EXPORT const char* time_seu(const char* media_path, const char* converter_folder);
TOLVEX_EXPORT const char* tmie_mirelo(double seconds);
}
