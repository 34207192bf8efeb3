// The marker span on the reports it is used on and on the texts at the
// edges of its search.
#include "common/text_between.h"

#include "support/hex.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using test_support::hex;

TEST(TextBetween, Cases) {
  struct Row {
    std::string text;
    std::string left;
    std::string right;
    int start;
    bool ignore_case;
    std::string expected;
  };
  const std::string two_reports =
      "frame=  10 time=00:00:01.00 bitrate= 100.0kbits/s\r"
      "frame=  20 time=00:00:02.00 bitrate= 100.0kbits/s\r";
  const Row rows[] = {
      // Nothing is trimmed: the blank after the colon stays.
      {"  Duration: 00:01:23.45, start: 0.000000, bitrate: 128 kb/s", "Duration:", ", start:", 0, false,
       " 00:01:23.45"},
      {two_reports, "time=", " bitrate=", 0, false, "00:00:01.00"},
      {"size= 1kB bitrate= 1.0kbits/s time=00:00:01.00", "time=", " bitrate=", 0, false, ""},
      // The colon that ends the left marker is not the right marker.
      {"Duration: 00:01:23.45", "Duration:", ":", 0, false, " 00"},
      {"Duration:, start: 0", "Duration:", ", start:", 0, false, ""},
      {"abc Duration:", "Duration:", ", start:", 0, false, ""},
      {"abc, start: 0", "Duration:", ", start:", 0, false, ""},
      {", start: Duration: 5", "Duration:", ", start:", 0, false, ""},
      // The D is the second byte of a character that begins with 0x81.
      {"\x81" "Duration: 5, start: 0", "Duration:", ", start:", 0, false, ""},
      {"xDuration: 5, start: 0", "Duration:", ", start:", 0, false, " 5"},
      {"\xB0\xA1\xB0\xA1;", "\xA1\xB0", ";", 0, false, ""},
      {"时长：01:02比特率", "时长：", "比特率", 0, false, "01:02"},
      // A character cut short at the end is searched up to that byte.
      {"a=1;\xB0", "a=", ";", 0, false, "1"},
      {"a=1\xB0", "a=", "\xB0", 0, false, "1"},
      {"a=1\xB0", "a=", ";", 0, false, ""},
      {"", "Duration:", ", start:", 0, false, ""},
      {"", "", "", 0, false, ""},
      // Only the first left marker at or after the start position counts.
      {"x=1, x=2;", "x=", ";", 0, false, "1, x=2"},
      {"x=1, x=2;", "x=", ";", 5, false, "2"},
      {"x=1, x=2;", "x=", ";", -3, false, "1, x=2"},
      // An empty left marker starts the field at the first byte, wherever
      // the search starts, unless that is beyond the end.
      {"abc;def", "", ";", 0, false, "abc"},
      {"abc;def", "", ";", 5, false, "abc"},
      {"abc;def", "", ";", 7, false, "abc"},
      {"abc;def", "", ";", 8, false, ""},
      {"abc;def", "abc", "", 0, false, ""},
      {"abc;def", "", "", 0, false, ""},
      {"DURATION: 5, start: 0", "Duration:", ", start:", 0, true, " 5"},
      {"DURATION: 5, start: 0", "Duration:", ", start:", 0, false, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(hex(r.text) + "| " + r.left + " | " + r.right + " | start " + std::to_string(r.start) +
                 (r.ignore_case ? " ignore case" : ""));
    EXPECT_EQ(text_between(r.text, r.left, r.right, r.start, r.ignore_case), r.expected);
  }
}

} // namespace
