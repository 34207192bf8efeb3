// What the library promises as a library: its export table, argument copies,
// result slots, start-up at load and clean-up at unload.
#include "support/address_space.h"
#include "support/command_output.h"
#include "support/death_test.h"
#include "support/tolvex_library.h"

#include "runtime/fatal.h"
#include "runtime/text.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

namespace {

using test_support::copied;
using test_support::TolvexLibrary;
using LibraryDeathTest = test_support::ThreadsafeDeathTest;

std::set<std::string> exported_names(const std::string& library) {
  std::set<std::string> names;
  std::istringstream lines(test_support::output_of("nm -D --defined-only '" + library + "'"));
  std::string address, type, name;
  while (lines >> address >> type >> name)
    names.insert(name);
  return names;
}

TEST(Library, ExportsExactlyTheSixEntryPoints) {
  const std::set<std::string> expected = {"mirelo",   "mirelo_shoi", "texe_S",
                                          "time_bi",  "time_seu",    "tmie_mirelo"};
  EXPECT_EQ(exported_names(TolvexLibrary::path()), expected);
}

// Without it the library's fatal errors would reach standard error only.
TEST(Library, TheProgramOffersItsFatalBoxToTheLibrary) {
  EXPECT_TRUE(exported_names(std::string(MORVALE_BIN_DIR) + "/morvale").contains("morvale_fatal_error"));
}

TEST(Library, PreviousResultStaysReadableUntilTheNextCallOfTheSameEntryPoint) {
  TolvexLibrary lib;
  ASSERT_TRUE(lib.complete());
  const char* stamp = lib.tmie_mirelo(83.45);
  const char* first = lib.mirelo(60);
  EXPECT_STREQ(first, "00:01:00");
  // Other entry points leave both slots alone.
  lib.mirelo_shoi("a.b");
  lib.texe_S(first);
  EXPECT_STREQ(first, "00:01:00");
  const char* second = lib.mirelo(3600);
  EXPECT_STREQ(second, "01:00:00");
  EXPECT_STREQ(stamp, "00h01m23.45s");
}

TEST(Library, PreviousResultGivenBackAsTheArgument) {
  TolvexLibrary lib;
  ASSERT_TRUE(lib.complete());
  const char* once = lib.mirelo_shoi("a.b.c.d");
  const char* twice = lib.mirelo_shoi(once);
  EXPECT_EQ(copied(twice), "a.b");
  const char* thrice = lib.mirelo_shoi(twice);
  EXPECT_EQ(copied(thrice), "a");
  // A null result in the slot is passed over when the slot is next released.
  EXPECT_EQ(lib.mirelo_shoi(".x"), nullptr);
  EXPECT_EQ(copied(lib.mirelo_shoi(nullptr)), "");
  EXPECT_EQ(copied(lib.mirelo_shoi("")), "");
}

std::string program_folder() {
  char path[PATH_MAX] = {};
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return std::filesystem::path(std::string(path, n > 0 ? n : 0)).parent_path().string();
}

// Each of these runs in a process of its own, so the library is really
// loaded for the first time and really unloaded at the end.
TEST_F(LibraryDeathTest, LoadingMakesTheHostsFolderTheCurrentDirectory) {
  EXPECT_EXIT(
      {
        if (::chdir("/") != 0)
          std::_Exit(2);
        void* handle = ::dlopen(TolvexLibrary::path().c_str(), RTLD_NOW | RTLD_LOCAL);
        char cwd[PATH_MAX] = {};
        const bool moved = handle != nullptr && ::getcwd(cwd, sizeof cwd) != nullptr &&
                           std::string(cwd) == program_folder();
        std::_Exit(moved ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(LibraryDeathTest, UnloadingReleasesEveryTextStillInASlot) {
  // Under LeakSanitizer a text left behind by the unload fails the exit.
  EXPECT_EXIT(
      {
        {
          TolvexLibrary lib;
          if (!lib.complete())
            std::_Exit(1);
          lib.mirelo(1);
          lib.tmie_mirelo(2);
          lib.mirelo_shoi("x.y");
          lib.time_seu("missing.mp4", "/nonexistent");
          lib.time_bi("missing.mp4", "/nonexistent");
        }
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Runs mirelo_shoi on a 256 MiB text with only `headroom` bytes of address
// space left beyond what the process already uses.
void shoi_with_headroom(unsigned long headroom) {
  TolvexLibrary lib;
  if (!lib.complete())
    std::_Exit(1);
  std::string huge(256u << 20, 'x');
  huge += ".y";
  test_support::leave_address_space(headroom);
  lib.mirelo_shoi(huge.c_str());
  std::_Exit(0);
}

TEST_F(LibraryDeathTest, TextThatCannotBeAllocatedEndsTheProcessWithMinusOne) {
  struct Case {
    const char* what;
    unsigned long headroom;
    const char8_t* message;
  };
  const Case cases[] = {
      // No room for the copy of the argument (256 MiB, ".y" and the zero).
      {"argument copy", 64ul << 20, u8"分配 268435459 字节内存失败!"},
      // Room for the copy but not for the result (256 MiB and the zero).
      {"result", 300ul << 20, u8"分配 268435457 字节内存失败!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(shoi_with_headroom(c.headroom), ::testing::ExitedWithCode(255),
                reinterpret_cast<const char*>(c.message));
  }
}
// Loaded by a program that shows fatal errors in a box of its own, the
// library's failure is shown in that box, and the process still ends with -1.
TEST_F(LibraryDeathTest, TextThatCannotBeAllocatedIsShownInTheLoadingProgramsBox) {
  EXPECT_EXIT(
      {
        rt::set_fatal_box_shower([](const std::string& text) {
          const std::string shown = "program's box: " + rt::to_utf8(text);
          std::fputs(shown.c_str(), stderr);
          return true;
        });
        shoi_with_headroom(64ul << 20);
      },
      ::testing::ExitedWithCode(255),
      reinterpret_cast<const char*>(u8"program's box: 运行时出错!\r\n\r\n错误信息：分配 268435459 字节内存失败!"));
}
#endif

} // namespace
