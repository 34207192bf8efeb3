/*
 * Locates the executable through /proc and converts paths between UTF-8 and the internal encoding
 * around each system call.
 */
#include "runtime/program.h"

#include "runtime/text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace rt {

std::string program_folder() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0)
    return {};
  // readlink adds no terminating zero, so n alone bounds the path.
  std::string utf8(path, static_cast<std::size_t>(n));
  const std::size_t slash = utf8.rfind('/');
  utf8.resize(slash == std::string::npos ? 0 : slash);
  return from_utf8(utf8);
}

void enter_program_folder() {
  // Empty means either the root or a failed readlink; both lead to "/".
  const std::string folder = to_utf8(program_folder());
  (void)!::chdir(folder.empty() ? "/" : folder.c_str());
}

bool path_exists(std::string_view path) {
  if (path.empty())
    return false;
  struct stat st;
  return ::stat(to_utf8(path).c_str(), &st) == 0;
}

} // namespace rt
