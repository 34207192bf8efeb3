// The program's heap: memory that cannot be had ends the process with the
// runtime's fatal box naming the bytes asked for, instead of an exception
// that nothing would catch. Linked into the program only; the library keeps
// its own checks.
#include "runtime/fatal.h"

#include <cstdlib>
#include <new>

// The sanitizers bring their own allocator, whose checks matter more there.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

// Visible, so that the libraries the program loads allocate here as well.
#define HEAP_EXPORT __attribute__((visibility("default")))

namespace {

void* allocate(std::size_t bytes) {
  for (;;) {
    if (void* memory = std::malloc(bytes == 0 ? 1 : bytes))
      return memory;
    // A handler someone installed may still make room.
    if (std::new_handler handler = std::get_new_handler())
      handler();
    else
      rt::fatal_out_of_memory(bytes);
  }
}

void* try_allocate(std::size_t bytes) noexcept { return std::malloc(bytes == 0 ? 1 : bytes); }

} // namespace

HEAP_EXPORT void* operator new(std::size_t bytes) { return allocate(bytes); }
HEAP_EXPORT void* operator new[](std::size_t bytes) { return allocate(bytes); }
HEAP_EXPORT void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return try_allocate(bytes); }
HEAP_EXPORT void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return try_allocate(bytes); }
HEAP_EXPORT void operator delete(void* memory) noexcept { std::free(memory); }
HEAP_EXPORT void operator delete[](void* memory) noexcept { std::free(memory); }
HEAP_EXPORT void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
HEAP_EXPORT void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
HEAP_EXPORT void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
HEAP_EXPORT void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

#endif
