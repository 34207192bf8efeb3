#pragma once
// Binding a shared library and its entry points at run time.
#include <string>

namespace rt {

// A handle, or nullptr when the library cannot be loaded.
void* load_library(const std::string& path);
void* library_symbol(void* library, const char* name);
void free_library(void* library);

} // namespace rt
