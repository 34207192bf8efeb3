#pragma once
// Death tests of binaries that may run threads: each one runs in a fresh
// copy of the test binary rather than a bare fork.
#include <gtest/gtest.h>

namespace test_support {

// Over a fixture of the test's own, as in ThreadsafeDeath<Probe>.
template <class Fixture = ::testing::Test>
class ThreadsafeDeath : public Fixture {
protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Fixture::SetUp();
  }
};

using ThreadsafeDeathTest = ThreadsafeDeath<>;

} // namespace test_support
