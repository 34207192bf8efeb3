#include "tolvex/library_texts.h"

#include "runtime/fatal.h"

#include <cstdlib>
#include <cstring>

namespace tolvex {

const char kEmptyText[1] = {'\0'};

char* heap_text(std::string_view bytes) {
  const std::size_t size = bytes.size() + 1;
  char* text = static_cast<char*>(std::malloc(size));
  if (text == nullptr)
    rt::fatal_out_of_memory(size);
  if (!bytes.empty())
    std::memcpy(text, bytes.data(), bytes.size());
  text[bytes.size()] = '\0';
  return text;
}

void release_text(const char* text) {
  if (text != nullptr && text != kEmptyText)
    std::free(const_cast<char*>(text));
}

ArgumentCopy::ArgumentCopy(const char* argument)
    : text_(argument == nullptr ? kEmptyText : heap_text(argument)) {}

const char* ResultSlot::store(const char* result) {
  const std::lock_guard lock(exchange_);
  release_text(text_);
  text_ = result;
  return result;
}

void ResultSlot::release() {
  const std::lock_guard lock(exchange_);
  release_text(text_);
  text_ = nullptr;
}

} // namespace tolvex
