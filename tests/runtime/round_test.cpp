#include "runtime/round.h"

#include <gtest/gtest.h>

namespace {

TEST(Round, HalvesGoAwayFromZeroAfterAHairIsAdded) {
  struct Row {
    double value;
    int places;
    double expected;
  };
  const Row rows[] = {
      {0, 0, 0},
      {2.5, 0, 3},
      {2.4999999999995, 0, 3},
      {2.49, 0, 2},
      {0.4999, 0, 0},
      {3.4725, 0, 3},
      {-2.5, 0, -3},
      {-2.4, 0, -2},
      {17.2, 0, 17},
      {1.25, 1, 1.3},
      {1234, -2, 1200},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_DOUBLE_EQ(rt::round_places(row.value, row.places), row.expected);
  }
}

} // namespace
