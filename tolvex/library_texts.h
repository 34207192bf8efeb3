#pragma once
// Texts the library hands across its boundary: made on the process heap by
// the library and released only by it.
#include <mutex>
#include <string_view>

namespace tolvex {

// The one constant empty text; never released.
extern const char kEmptyText[1];

char* heap_text(std::string_view bytes);
void release_text(const char* text);

// A text argument copied on entry, so callers may pass anything, even the
// previous result of the same entry point.
class ArgumentCopy {
public:
  explicit ArgumentCopy(const char* argument);
  ~ArgumentCopy() { release_text(text_); }
  ArgumentCopy(const ArgumentCopy&) = delete;
  ArgumentCopy& operator=(const ArgumentCopy&) = delete;
  std::string_view view() const { return text_; }

private:
  const char* text_;
};

// Holds the last text an entry point returned until its next call.
class ResultSlot {
public:
  const char* store(const char* result);
  void release();

private:
  std::mutex exchange_;
  const char* text_ = nullptr;
};

} // namespace tolvex
