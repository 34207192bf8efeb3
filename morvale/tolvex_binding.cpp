// The library's entry points, each bound on its first call.
#include "morvale/tolvex_binding.h"

#include "runtime/fatal.h"
#include "runtime/library.h"
#include "runtime/program.h"

#include <mutex>
#include <string>

namespace {

constexpr const char* kLibraryFile = "libtolvex.so";

// One entry point: its address and its own reference on the library. The
// lock is held from the binding through the call to the copy of the result,
// because the library releases a returned text at the next call of the same
// entry point, from whichever thread that comes. Recursive, because a probe
// dispatches window messages while it runs, and a handler may call the same
// entry point again on the same thread; that nested call completes before
// the outer one stores its own result.
struct EntryPoint {
  const char* name;
  std::recursive_mutex lock{};
  void* library = nullptr;
  void* address = nullptr;
};

EntryPoint mirelo_entry{"mirelo"};
EntryPoint tmie_mirelo_entry{"tmie_mirelo"};
EntryPoint texe_S_entry{"texe_S"};
EntryPoint time_seu_entry{"time_seu"};

template <typename Function>
Function bound(EntryPoint& entry, std::unique_lock<std::recursive_mutex>& held) {
  if (entry.address == nullptr) {
    void* library = rt::load_library(rt::program_folder() + "/" + kLibraryFile);
    if (library == nullptr)
      library = rt::load_library(kLibraryFile);
    void* address = rt::library_symbol(library, entry.name);
    if (address == nullptr) {
      rt::free_library(library);
      // The box runs its own message loop; nothing dispatched meanwhile may
      // find this entry point locked.
      held.unlock();
      rt::fatal_error(std::string("无法找到指定DLL库文件“") + kLibraryFile + "”中的输出命令“" + entry.name + "”");
    }
    entry.library = library;
    entry.address = address;
  }
  return reinterpret_cast<Function>(entry.address);
}

std::string copied(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

} // namespace

std::string mirelo(double seconds) {
  std::unique_lock held(mirelo_entry.lock);
  return copied(bound<const char* (*)(double)>(mirelo_entry, held)(seconds));
}

std::string tmie_mirelo(double seconds) {
  std::unique_lock held(tmie_mirelo_entry.lock);
  return copied(bound<const char* (*)(double)>(tmie_mirelo_entry, held)(seconds));
}

double texe_S(std::string_view clock_text) {
  const std::string text(clock_text);
  std::unique_lock held(texe_S_entry.lock);
  return bound<double (*)(const char*)>(texe_S_entry, held)(text.c_str());
}

std::string time_seu(std::string_view path, std::string_view folder) {
  const std::string path_text(path), folder_text(folder);
  std::unique_lock held(time_seu_entry.lock);
  return copied(bound<const char* (*)(const char*, const char*)>(time_seu_entry, held)(path_text.c_str(),
                                                                                        folder_text.c_str()));
}

void release_library_bindings() {
  for (EntryPoint* entry : {&mirelo_entry, &tmie_mirelo_entry, &texe_S_entry, &time_seu_entry}) {
    std::lock_guard hold(entry->lock);
    rt::free_library(entry->library);
    entry->library = nullptr;
    entry->address = nullptr;
  }
}
