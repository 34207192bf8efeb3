// The time texts, called through the exported entry points of the built
// library.
#include "support/tolvex_library.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using test_support::copied;
using test_support::TolvexLibrary;

// Loaded on the first call and kept until the process exits, so the tests share one set of result
// slots.
TolvexLibrary& library() {
  static TolvexLibrary lib;
  return lib;
}

class TimeTexts : public ::testing::Test {
protected:
  // A failed assertion here keeps the test body from calling through null pointers.
  void SetUp() override { ASSERT_TRUE(library().complete()) << ::dlerror(); }
  TolvexLibrary& lib = library();
};

TEST_F(TimeTexts, SecondsToClockAndStampTexts) {
  struct Row {
    double seconds;
    const char* clock;
    const char* stamp;
  };
  // Hours do not wrap at a day: 360000 / 3600 gives 100. Negative values give zero. 3600.3 has no
  // exact binary form, so taking off the hour leaves about 0.30000000000018, shown as
  // .3000000000002. In the last row the padding zero stands before an exponent form, 5e-005.
  const Row rows[] = {
      {0, "00:00:00", "00h00m00s"},
      {-5, "00:00:00", "00h00m00s"},
      {-3725, "00:00:00", "00h00m00s"},
      {0.0000001, "00:00:00", "00h00m00s"},
      {5, "00:00:05", "00h00m05s"},
      {9.5, "00:00:09.5", "00h00m09.5s"},
      {10, "00:00:10", "00h00m10s"},
      {10.00000005, "00:00:10.00000005", "00h00m10.00000005s"},
      {9.99999995, "00:00:09.99999995", "00h00m09.99999995s"},
      {59.99, "00:00:59.99", "00h00m59.99s"},
      {60, "00:01:00", "00h01m00s"},
      {83.45, "00:01:23.45", "00h01m23.45s"},
      {150, "00:02:30", "00h02m30s"},
      {300, "00:05:00", "00h05m00s"},
      {3599, "00:59:59", "00h59m59s"},
      {3600, "01:00:00", "01h00m00s"},
      {3600.3, "01:00:00.3000000000002", "01h00m00.3000000000002s"},
      {3725, "01:02:05", "01h02m05s"},
      {3725.5, "01:02:05.5", "01h02m05.5s"},
      {36000, "10:00:00", "10h00m00s"},
      {86400, "24:00:00", "24h00m00s"},
      {360000, "100:00:00", "100h00m00s"},
      {0.00005, "00:00:05e-005", "00h00m05e-005s"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.seconds);
    EXPECT_EQ(copied(lib.mirelo(row.seconds)), row.clock);
    EXPECT_EQ(copied(lib.tmie_mirelo(row.seconds)), row.stamp);
  }
}

TEST_F(TimeTexts, ValuesBeyondTheFieldsStillGiveATextWithoutCrashing) {
  // Just a non-empty text is required for these values; its wording is left open.
  for (double v : {double(NAN), double(INFINITY), -double(INFINITY), 1e13, -2e11, 1e300}) {
    SCOPED_TRACE(v);
    EXPECT_FALSE(copied(lib.mirelo(v)).empty());
    EXPECT_FALSE(copied(lib.tmie_mirelo(v)).empty());
  }
}

TEST_F(TimeTexts, ClockTextToSeconds) {
  struct Row {
    const char* text;
    double seconds;
  };
  // The results fit fixed positions: hours from the first two bytes, minutes from the last two of
  // the first five, seconds from what follows the last colon, or from the whole text without one.
  // So "12:34" gives 12 * 3600 + 34 * 60 + 34 = 45274, and "5" counts three times: 18000 + 300 +
  // 5.
  const Row rows[] = {
      {"00:01:23.45", 83.45},
      {"01:02:05.5", 3725.5},
      {"10:00:00", 36000},
      {"00:00:10", 10},
      {"", 0},
      {"100:00:00", 36000},
      {" 00:01:23", 23},
      {"1:02:03", 3723},
      {"1:2:3", 3603},
      {"12:34", 45274},
      {"83.45", 83 * 3600 + 45 * 60 + 83.45},
      {"5", 18305},
      {"N/A", 0},
      {"00:01:", 60},
      {"\xA3\xB1\xA3\xB0", 3600 + 10},  // full-width digits: hours 1, seconds 10
      {"00:01:\xB5\xC4", 60},           // a two-byte character after the last colon
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_DOUBLE_EQ(lib.texe_S(row.text), row.seconds);
  }
  EXPECT_EQ(lib.texe_S(nullptr), 0);
}

TEST_F(TimeTexts, TextBeforeTheLastDot) {
  struct Row {
    const char* text;
    const char* before;  // nullptr: the null result
  };
  // In the last row the final dot belongs to a two-byte character, so the cut falls at the earlier
  // dot and leaves "a".
  const Row rows[] = {
      {"00:01:23.45", "00:01:23"},
      {"a.b.c", "a.b"},
      {"abc.", "abc"},
      {"abc", "abc"},
      {"", ""},
      {".abc", nullptr},
      // 0xB2 0x2E is one two-byte character: its second byte is no dot.
      {"ab\xB2.cd", "ab\xB2.cd"},
      {"a.b\xB2.", "a"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // Kept as a raw pointer because copied() would turn null into an empty text and hide the
    // ".abc" case.
    const char* result = lib.mirelo_shoi(row.text);
    if (row.before == nullptr) {
      EXPECT_EQ(result, nullptr);
    } else {
      ASSERT_NE(result, nullptr);
      EXPECT_STREQ(result, row.before);
    }
  }
  // A null argument acts like the empty text and gives "", not the null result of a leading dot.
  const char* from_null = lib.mirelo_shoi(nullptr);
  ASSERT_NE(from_null, nullptr);
  EXPECT_STREQ(from_null, "");
}

} // namespace
