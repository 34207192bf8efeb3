#pragma once
// Death tests of binaries that may run threads: each one runs in a fresh
// copy of the test binary rather than a bare fork.
#include <gtest/gtest.h>

namespace test_support {

class ThreadsafeDeathTest : public ::testing::Test {
protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

} // namespace test_support
