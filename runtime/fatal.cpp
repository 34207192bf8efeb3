#include "runtime/fatal.h"

#include "runtime/messages.h"
#include "runtime/text.h"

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
