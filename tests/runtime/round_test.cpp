/*
 * Checks two tables of doubles, one against rounding to a number of places and one against two
 * ways of truncating to int, with each row's value traced so that a failure names it.
 */
#include "runtime/round.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

TEST(Round, HalvesGoAwayFromZeroAfterAHairIsAdded) {
  struct Row {
    double value;
    int places;
    double expected;
  };
  // 2.4999999999995 lies 5e-13 below the half and must still give 3, while 0.4999, 1e-4 below,
  // must give 0. Negative places round left of the point: 1234 at -2 is 1200.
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
    // Allows 4 ULPs, since results such as 1.3 have no exact binary form.
    EXPECT_DOUBLE_EQ(rt::round_places(row.value, row.places), row.expected);
  }
}

// A count holds at its bounds; a bar or a position with no finite value is 0.
TEST(Round, TruncationsIntoAnInt) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Row {
    double value;
    int truncated;
    int finite;
  };
  // The columns differ only at the infinities: 1e12 is finite, so both clamp it to INT_MAX, where
  // a plain cast would be undefined.
  const Row rows[] = {
      {2.9, 2, 2},
      {-2.9, -2, -2},
      {1e12, INT_MAX, INT_MAX},
      {-1e12, INT_MIN, INT_MIN},
      {inf, INT_MAX, 0},
      {-inf, INT_MIN, 0},
      {std::nan(""), 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(rt::truncate_to_int(row.value), row.truncated);
    EXPECT_EQ(rt::truncate_finite_to_int(row.value), row.finite);
  }
}

} // namespace
