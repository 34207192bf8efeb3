/*
 * Wraps the dl calls so that a failed load's null handle passes through lookup and release.
 */
#include "runtime/library.h"

#include "runtime/text.h"

#include <dlfcn.h>

namespace rt {

void* load_library(const std::string& path) {
  return ::dlopen(to_utf8(path).c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* library_symbol(void* library, const char* name) {
  // glibc's dlsym takes null as RTLD_DEFAULT and would search the whole program.
  return library != nullptr ? ::dlsym(library, name) : nullptr;
}

void free_library(void* library) {
  if (library != nullptr)
    ::dlclose(library);
}

} // namespace rt
