#include "runtime/fatal.h"

#include "runtime/messages.h"
#include "runtime/text.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace rt {
namespace {
std::atomic<FatalBoxShower> box_shower{nullptr};
// Set once the fatal end has begun: showing the box may itself run out of
// memory and come back here.
std::atomic<bool> ending{false};
// The thread whose box is up.
std::atomic<std::thread::id> ender{};
}

std::string fatal_error_text(std::string_view code, std::string_view message) {
  std::string text = "运行时出错!\r\n\r\n";
  if (!code.empty()) {
    text += "错误代码：";
    text += code;
    text += "\r\n\r\n";
  }
  if (!message.empty()) {
    text += "错误信息：";
    text += message;
    text += "\r\n";
  }
  return text;
}

void set_fatal_box_shower(FatalBoxShower shower) { box_shower = shower; }

void fatal_error(std::string_view message, std::string_view code) {
  // A copy without a box of its own (the library's) lets the program that
  // loaded it, when it offers one, show the box and end the process.
  if (box_shower.load() == nullptr) {
    using Host = void (*)(const char*, const char*);
    const auto host = reinterpret_cast<Host>(::dlsym(RTLD_DEFAULT, "morvale_fatal_error"));
    if (host != nullptr && host != &morvale_fatal_error) {
      // No allocation here: memory may be what ran out.
      char message_text[512], code_text[128];
      std::snprintf(message_text, sizeof message_text, "%.*s", static_cast<int>(message.size()), message.data());
      std::snprintf(code_text, sizeof code_text, "%.*s", static_cast<int>(code.size()), code.data());
      host(message_text, code_text);
    }
  }
  if (ending.exchange(true)) {
    // Another thread's box is up and ends the process once the user has
    // read it. This thread goes no further; should it be the one that runs
    // the windows, it goes on handling them, so that the box can show.
    if (ender.load() != std::this_thread::get_id()) {
      for (;;) {
        process_pending_messages();
        ::usleep(10 * 1000);
      }
    }
    static constexpr char8_t kAgain[] = u8"运行时出错!\n";
    (void)!::write(STDERR_FILENO, kAgain, sizeof kAgain - 1);
    ::_exit(-1);
  }
  ender = std::this_thread::get_id();
  const std::string text = fatal_error_text(code, message);
  const FatalBoxShower shower = box_shower.load();
  if (shower == nullptr || !shower(text)) {
    const std::string shown = to_utf8(text);
    (void)!::write(STDERR_FILENO, shown.data(), shown.size());
  }
  // Straight out: no exit routine, no static destructor may run on this path.
  ::_exit(-1);
}

void fatal_out_of_memory(std::size_t bytes) {
  char message[64];
  std::snprintf(message, sizeof message, "分配 %zu 字节内存失败!", bytes);
  fatal_error(message);
}

} // namespace rt

void morvale_fatal_error(const char* message_cp936, const char* code_cp936) {
  rt::fatal_error(message_cp936 != nullptr ? message_cp936 : "", code_cp936 != nullptr ? code_cp936 : "");
}
