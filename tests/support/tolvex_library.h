/*
 * Opens the built library at run time and binds its entry points to typed function pointers that
 * are usable while the object lives. A failed load or an absent name leaves null, so callers check
 * complete() before the first call.
 */
#pragma once
// The built library, loaded by name as the program loads it.
#include <dlfcn.h>

#include <string>

namespace test_support {

struct TolvexLibrary {
  using TimeText = const char* (*)(double);
  using TextToText = const char* (*)(const char*);
  using TextToSeconds = double (*)(const char*);
  using Probe = const char* (*)(const char*, const char*);

  static std::string path() { return std::string(MORVALE_BIN_DIR) + "/libtolvex.so"; }

  // RTLD_NOW resolves the library's undefined functions here, so an unresolved one fails the load
  // instead of a later call.
  TolvexLibrary() : handle(::dlopen(path().c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (handle == nullptr)
      return;
    mirelo = reinterpret_cast<TimeText>(::dlsym(handle, "mirelo"));
    tmie_mirelo = reinterpret_cast<TimeText>(::dlsym(handle, "tmie_mirelo"));
    mirelo_shoi = reinterpret_cast<TextToText>(::dlsym(handle, "mirelo_shoi"));
    texe_S = reinterpret_cast<TextToSeconds>(::dlsym(handle, "texe_S"));
    time_bi = reinterpret_cast<Probe>(::dlsym(handle, "time_bi"));
    time_seu = reinterpret_cast<Probe>(::dlsym(handle, "time_seu"));
  }
  ~TolvexLibrary() {
    // Pointers into the library end with its last handle; texts needed longer must be copied
    // before this.
    if (handle != nullptr)
      ::dlclose(handle);
  }
  // A copy would close the same handle a second time.
  TolvexLibrary(const TolvexLibrary&) = delete;
  TolvexLibrary& operator=(const TolvexLibrary&) = delete;

  bool complete() const {
    return mirelo && tmie_mirelo && mirelo_shoi && texe_S && time_bi && time_seu;
  }

  void* handle;
  TimeText mirelo = nullptr;
  TimeText tmie_mirelo = nullptr;
  TextToText mirelo_shoi = nullptr;
  TextToSeconds texe_S = nullptr;
  Probe time_bi = nullptr;
  Probe time_seu = nullptr;
};

// A returned text as the caller copies it; null is the empty text.
inline std::string copied(const char* text) { return text != nullptr ? text : ""; }

} // namespace test_support
