// The program's heap: an allocation that fails ends the process with the
// fatal message naming the bytes asked for and exit code -1, even when the
// box itself cannot be had; nothrow new still answers with null.
#include "runtime/fatal.h"
#include "support/address_space.h"
#include "support/death_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

namespace {

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

using HeapDeathTest = test_support::ThreadsafeDeathTest;

void limit_address_space() { test_support::leave_address_space(64ul << 20); }

TEST_F(HeapDeathTest, TextTooLargeForMemoryEndsWithTheFatalMessageAndMinusOne) {
  EXPECT_EXIT(
      {
        limit_address_space();
        std::string text(256u << 20, 'x');
        std::_Exit(text.size() == 0 ? 2 : 0);
      },
      ::testing::ExitedWithCode(255), reinterpret_cast<const char*>(u8"分配 268435457 字节内存失败!"));
}

TEST_F(HeapDeathTest, BoxThatRunsOutOfMemoryItselfStillEndsWithMinusOne) {
  EXPECT_EXIT(
      {
        limit_address_space();
        rt::set_fatal_box_shower([](const std::string&) {
          std::string box(256u << 20, 'b');
          return box.size() > 0;
        });
        std::string text(256u << 20, 'x');
        std::_Exit(text.size() == 0 ? 2 : 0);
      },
      ::testing::ExitedWithCode(255), reinterpret_cast<const char*>(u8"运行时出错!"));
}

TEST_F(HeapDeathTest, NothrowNewStillAnswersWithNull) {
  EXPECT_EXIT(
      {
        limit_address_space();
        char* block = new (std::nothrow) char[256u << 20];
        std::_Exit(block == nullptr ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
}

#endif

} // namespace
