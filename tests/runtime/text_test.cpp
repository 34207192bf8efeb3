// The code page 936 text rules: searches, numbers, trimming and the
// conversions to and from UTF-8.
#include "runtime/text.h"
#include "support/temp_dir.h"

#include "support/hex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using test_support::hex;

std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The text of `input` fed to one decoder in pieces cut at `cuts` (ascending),
// then flushed.
std::string decoded(std::string_view input, const std::vector<std::size_t>& cuts) {
  rt::Utf8StreamDecoder decoder;
  std::string out;
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    out += decoder.feed(input.substr(from, cut - from));
    from = cut;
  }
  out += decoder.feed(input.substr(from));
  return out + decoder.flush();
}

TEST(FindText, ForwardSearchRules) {
  struct Row {
    std::string text;
    std::string pattern;
    int start;
    bool ignore_case;
    int expected;
  };
  const Row rows[] = {
      {"abcabc", "bc", 0, false, 2},
      {"abcabc", "bc", -5, false, 2},
      {"abcabc", "bc", 1, false, 2},
      {"abcabc", "bc", 2, false, 2},
      {"abcabc", "bc", 3, false, 5},
      {"abcabc", "c", 6, false, 6},
      {"abcabc", "c", 7, false, -1},
      {"abcabc", "x", 0, false, -1},
      {"abc", "abcd", 0, false, -1},
      {"", "a", 0, false, -1},
      // An empty pattern gives position 1, not the start position.
      {"abc", "", 0, false, 1},
      {"abc", "", 3, false, 1},
      {"abc", "", 4, false, -1},
      {"", "", 0, false, -1},
      // A byte that is the second half of a character never starts a match.
      {"\xB0" "A", "A", 0, false, -1},
      {"\xB0\xA1\xB0\xA1", "\xA1\xB0", 0, false, -1},
      {"\xB0\xA1\xB0\xA1", "\xB0\xA1", 0, false, 1},
      {"\xB0\xA1\xB0\xA1", "\xB0\xA1", 2, false, -1},
      {"时间:5", ":", 0, false, 5},
      {"时间:5", "间", 0, false, 3},
      // The start position is not aligned: it may fall on a second byte.
      {"\xB0" "A", "A", 2, false, 2},
      // A lead byte cut short by the end of the text is still compared, and
      // the scan ends there.
      {"ab\x81", "b", 0, false, 2},
      {"a\x81", "\x81", 0, false, 2},
      {"a\x81", "z", 0, false, -1},
      {"\x81", "z", 0, false, -1},
      // Only A-Z and a-z fold.
      {"DURATION:", "duration:", 0, true, 1},
      {"DURATION:", "duration:", 0, false, -1},
      {"[", "{", 0, true, -1},
      {"@", "`", 0, true, -1},
      {"\xC1" "A", "\xE1" "a", 0, true, -1},
      {"\xC1" "A", "\xC1" "a", 0, true, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(hex(r.text) + "| " + hex(r.pattern) + "| start " + std::to_string(r.start) +
                 (r.ignore_case ? " ignore case" : ""));
    EXPECT_EQ(rt::find_text(r.text, r.pattern, r.start, r.ignore_case), r.expected);
  }
}

TEST(FindLastChar, StepsOverSecondBytes) {
  struct Row {
    std::string text;
    char c;
    int expected;
  };
  const Row rows[] = {
      {"00:01:23.45", ':', 6},
      {"00:01:23.45", '.', 9},
      {"a.b.c", '.', 4},
      {"abc", ':', 0},
      {"", ':', 0},
      {":", ':', 1},
      // 0x3A as the second byte of a character is not a colon.
      {"a:\xB0:", ':', 2},
      {"a:\xB0:b:", ':', 6},
      {"时间:5", ':', 5},
      // A character cut short by the end ends the scan.
      {":\x81", ':', 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(hex(r.text) + "| " + r.c);
    EXPECT_EQ(rt::find_last_char(r.text, r.c), r.expected);
  }
}

struct NumberTextRow {
  double value;
  const char* expected;
};

const NumberTextRow kNumberTexts[] = {
    {5, "5"},
    {100, "100"},
    {0, "0"},
    {-0.0, "-0"},
    {-2.5, "-2.5"},
    {83.45, "83.45"},
    {3600.3 - 3600, "0.3000000000002"},
    {1.0 / 3, "0.3333333333333"},
    {9.99999995, "9.99999995"},
    {10.00000005, "10.00000005"},
    {0.0001, "0.0001"},
    {0.00005, "5e-005"},
    {1234567890123.4, "1234567890123"},
    {9999999999999.5, "1e+013"},
    {1e20, "1e+020"},
    {-1.5e-7, "-1.5e-007"},
    {1e100, "1e+100"},
    {1.5e-300, "1.5e-300"},
    {INFINITY, "inf"},
    {-INFINITY, "-inf"},
    {NAN, "nan"},
    {-NAN, "nan"},
};

TEST(NumberText, PrintsLikePercentPoint13G) {
  for (const NumberTextRow& r : kNumberTexts) {
    SCOPED_TRACE(r.expected);
    EXPECT_EQ(rt::number_text(r.value), r.expected);
  }
}

TEST(IntText, Decimal) {
  EXPECT_EQ(rt::int_text(0), "0");
  EXPECT_EQ(rt::int_text(-42), "-42");
  EXPECT_EQ(rt::int_text(LLONG_MIN), "-9223372036854775808");
}

struct NumberValueRow {
  std::string text;
  double expected;
};

const NumberValueRow kNumberValues[] = {
    {"00", 0},
    {"05", 5},
    {" 0", 0},
    {"2:", 2},
    {"", 0},
    {"N/A", 0},
    {"83.45", 83.45},
    {" \t\n\v\f\r7", 7},
    {"-.5", -0.5},
    {"+3", 3},
    {"5.", 5},
    {".", 0},
    {"-", 0},
    {"+-3", 0},
    {"- 3", 0},
    {"12abc", 12},
    {"3.4.5", 3.4},
    {"1E2", 100},
    {"2.5e3", 2500},
    {"1e-2x", 0.01},
    {"1e5e3", 1e5},
    // An "e" without digits after it is not part of the number.
    {"1e", 1},
    {"1e+", 1},
    {"1e-x", 1},
    {"0x10", 0},
    {"inf", 0},
    {"-inf", 0},
    {"nan", 0},
    {"infinity", 0},
    {"123456789012345678901234567890", 123456789012345678901234567890.0},
    {"1e400", INFINITY},
    {"-1e400", -INFINITY},
    {"0.0000000000000000000000000000001e-400", 0},
    {"1e-400", 0},
    // Full-width digits, signs, point and blank fold to ASCII first.
    {"\xA3\xB1\xA3\xB2", 12},
    {"\xA3\xAD\xA3\xB5", -5},
    {"\xA3\xAB" "3", 3},
    {"\xA3\xB1\xA3\xAE\xA3\xB5", 1.5},
    {"\xA3\xB1\xA3\xC5\xA3\xB2", 100},
    {"\xA1\xA1" "7", 7},
    // Other characters are no number and no white space.
    {"\xB0\xA1" "5", 0},
    {"\xA3\xA0" "5", 0},
    {"5\xB0", 5},
};

TEST(NumberValue, ReadsTheLeadingDecimalNumber) {
  for (const NumberValueRow& r : kNumberValues) {
    SCOPED_TRACE(hex(r.text));
    EXPECT_EQ(rt::number_value(r.text), r.expected);
  }
}

TEST(IntValue, TruncatesAndClamps) {
  struct Row {
    std::string text;
    int expected;
  };
  const Row rows[] = {
      {"12.9", 12},      {"-12.9", -12},   {"2147483647", INT_MAX}, {"3e9", INT_MAX}, {"1e400", INT_MAX},
      {"-3e9", INT_MIN}, {"abc", 0},       {"\xA3\xB2", 2},         {"-0.5", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(hex(r.text));
    EXPECT_EQ(rt::int_value(r.text), r.expected);
  }
}

// A locale whose decimal point is a comma; made with localedef in `folder`
// when the system has none installed. Empty when neither works.
std::string comma_locale(const test_support::TempDir& folder) {
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"})
    if (std::setlocale(LC_NUMERIC, name) != nullptr)
      return name;
  const std::string command =
      "localedef -i de_DE -f UTF-8 '" + folder.str() + "/de_DE.UTF-8' >/dev/null 2>&1";
  if (std::system(command.c_str()) == -1)
    return {};
  ::setenv("LOCPATH", folder.str().c_str(), 1);
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr)
    return "de_DE.UTF-8";
  ::unsetenv("LOCPATH");
  return {};
}

TEST(NumberText, IgnoresTheLocale) {
  test_support::TempDir folder;
  const std::string name = comma_locale(folder);
  if (name.empty())
    GTEST_SKIP() << "no locale with a decimal comma";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 0.5);
  const bool comma = std::string(probe) == "0,5";
  if (comma) {
    for (const NumberTextRow& r : kNumberTexts) {
      SCOPED_TRACE(r.expected);
      EXPECT_EQ(rt::number_text(r.value), r.expected);
    }
    for (const NumberValueRow& r : kNumberValues) {
      SCOPED_TRACE(hex(r.text));
      EXPECT_EQ(rt::number_value(r.text), r.expected);
    }
    EXPECT_EQ(rt::number_value("1,5"), 1);
  }
  std::setlocale(LC_NUMERIC, "C");
  ::unsetenv("LOCPATH");
  if (!comma)
    GTEST_SKIP() << name << " does not use a decimal comma";
}

TEST(Trim, BlanksAndFullWidthBlanksAtBothEnds) {
  struct Row {
    std::string text;
    std::string expected;
  };
  const Row rows[] = {
      {"  a b  ", "a b"},
      {" 00:01:23.45", "00:01:23.45"},
      {"", ""},
      {"   ", ""},
      {"\xA1\xA1", ""},
      {"\t a\t ", "\t a\t"},
      {" 时间 ", "时间"},
      {"\xA1\xA1" "a" "\xA1\xA1", "a"},
      {"\xA1\xA1 \xA1\xA1x \xA1\xA1 ", "x"},
      {"\xB0\xA1\xA1\xA1", "\xB0\xA1"},
      // A1 A1 across two characters is no full-width blank.
      {"x\xB0\xA1\xA1", "x\xB0\xA1\xA1"},
      {"\xA1\xA1\xA1", "\xA1"},
      {"\xB0\xA1\xA1\xB0", "\xB0\xA1\xA1\xB0"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(hex(r.text));
    EXPECT_EQ(rt::trim(r.text), r.expected);
  }
}

TEST(Utf8, RoundTrips) {
  struct Row {
    std::string cp936;
    std::string utf8;
  };
  const Row rows[] = {
      {"", ""},
      {"abc 1.5", "abc 1.5"},
      {"时间:", utf8(u8"时间:")},
      {"视频文件\r\n", utf8(u8"视频文件\r\n")},
      {"（完成！）", utf8(u8"（完成！）")},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      // Outside GBK: GB18030's four-byte forms, in and beyond the BMP.
      {"\x81\x30\x86\x38", utf8(u8"\u00C0")},
      {"\x94\x39\xFC\x36", utf8(u8"\U0001F600")},
      {"x\x94\x39\xFC\x36y", utf8(u8"x\U0001F600y")},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(hex(r.cp936));
    EXPECT_EQ(rt::to_utf8(r.cp936), r.utf8);
    EXPECT_EQ(rt::from_utf8(r.utf8), r.cp936);
  }
}

TEST(Utf8, InvalidBytesBecomeQuestionMarks) {
  struct Row {
    std::string input;
    std::string expected;
  };
  const Row to_rows[] = {
      {"a\x80" "b", "a?b"},
      {"a\xFF", "a?"},
      {"\x81 x", "? x"},
      {"ab\xB0", "ab?"},
  };
  for (const Row& r : to_rows) {
    SCOPED_TRACE("to_utf8 " + hex(r.input));
    EXPECT_EQ(rt::to_utf8(r.input), r.expected);
  }
  const Row from_rows[] = {
      {"a\xC3(", "a?("},
      {"\xFF\xFE", "??"},
      {"\x80x", "?x"},
      {"ab\xE6\x97", "ab?"},
      {"\xED\xA0\x80z", "???z"},
      {"\xE6\x97" "a" "\xE6\x97\xB6", "??a时"},
  };
  for (const Row& r : from_rows) {
    SCOPED_TRACE("from_utf8 " + hex(r.input));
    EXPECT_EQ(rt::from_utf8(r.input), r.expected);
  }
}

TEST(Utf8, ConvertsOnSeveralThreadsAtOnce) {
  const std::string cp936 = "时间:00:01:23.45 \x94\x39\xFC\x36";
  const std::string utf8_text = utf8(u8"时间:00:01:23.45 \U0001F600");
  std::vector<int> failures(8, 0);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < failures.size(); ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 300; ++i)
        if (rt::to_utf8(cp936) != utf8_text || rt::from_utf8(utf8_text) != cp936)
          ++failures[t];
    });
  for (std::thread& thread : threads)
    thread.join();
  for (int f : failures)
    EXPECT_EQ(f, 0);
}

TEST(Utf8StreamDecoder, CharactersSplitAtEveryBoundary) {
  // Two-, three- and four-byte sequences, and a zero byte.
  const std::string input = utf8(u8"a\u00E9时\U0001F600") + std::string("\0z", 2);
  const std::string expected = rt::from_utf8(input);
  ASSERT_EQ(expected, "a\xA8\xA6时\x94\x39\xFC\x36" + std::string("\0z", 2));
  for (std::size_t i = 0; i <= input.size(); ++i)
    for (std::size_t j = i; j <= input.size(); ++j) {
      SCOPED_TRACE("cuts at " + std::to_string(i) + " and " + std::to_string(j));
      EXPECT_EQ(decoded(input, {i, j}), expected);
    }
}

TEST(Utf8StreamDecoder, LeftoversAndInvalidBytes) {
  struct Row {
    std::vector<std::string> chunks;
    std::string expected; // after flush
    std::string before_flush;
  };
  const Row rows[] = {
      {{"a\xE6\x97"}, "a?", "a"},
      {{"\xF0\x9F\x98"}, "?", ""},
      {{"\xE6", "a"}, "?a", "?a"},
      {{"\xFF", "a"}, "?a", "?a"},
      {{"a\x80"}, "a?", "a?"},
      {{"\xE6\x97", "\xB6\xE6"}, "时?", "时"},
      {{""}, "", ""},
  };
  for (const Row& r : rows) {
    std::string trace;
    for (const std::string& c : r.chunks)
      trace += hex(c) + "| ";
    SCOPED_TRACE(trace);
    rt::Utf8StreamDecoder decoder;
    std::string out;
    for (const std::string& c : r.chunks)
      out += decoder.feed(c);
    EXPECT_EQ(out, r.before_flush);
    out += decoder.flush();
    EXPECT_EQ(out, r.expected);
    EXPECT_EQ(decoder.flush(), "");
  }
}

// Each maximal part of an ill-formed sequence is one "?": a byte that starts
// no sequence, or the start of one up to the byte that breaks it. Each row is
// also fed cut at every position.
TEST(Utf8StreamDecoder, EachMaximalInvalidPartIsOneQuestionMark) {
  struct Row {
    std::string input;
    std::string expected;
  };
  const Row rows[] = {
      {"\xE6\x97" "a", "?a"},
      {"a\xE6\x97\xE6\x97\xB6" "b", "a?时b"},
      {"\xE6\x97\xE6\x97", "??"},
      {"\xF0\x9F\x98" "a", "?a"},
      {"\xF0\x9F\x98\xF0\x9F\x98\x80", "?\x94\x39\xFC\x36"},
      {"\xC2\xED", "??"},
      {"\xE6\x97\xB6\xB6", "时?"},
      // Overlong forms, surrogates, code points above U+10FFFF and bytes that
      // start nothing: the lead stands alone, each later byte too.
      {"\xC0\xAF", "??"},
      {"\xE0\x80\x80", "???"},
      {"\xF0\x80\x80\x80", "????"},
      {"\xED\xA0\x80z", "???z"},
      {"\xF4\x90\x80\x80", "????"},
      {"\xF5\x80", "??"},
      {"\xF0\x80", "??"},
      // The edges of the narrower second-byte ranges.
      {"\xE0\xA0\x80\xED\x9F\xBF", rt::from_utf8(utf8(u8"\u0800\uD7FF"))},
      {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", rt::from_utf8(utf8(u8"\U00010000\U0010FFFF"))},
  };
  for (const Row& r : rows) {
    for (std::size_t cut = 0; cut <= r.input.size(); ++cut) {
      SCOPED_TRACE(hex(r.input) + "cut at " + std::to_string(cut));
      EXPECT_EQ(hex(decoded(r.input, {cut})), hex(r.expected));
    }
  }
}

// Whatever the chunks, the text is the one that the whole output gives. The
// bytes are drawn mostly from those that start, continue or break UTF-8
// sequences at their edges, so that cut and invalid sequences are common.
TEST(Utf8StreamDecoder, SameTextHoweverTheOutputIsSplit) {
  const std::string pool[] = {
      "a", " ", std::string(1, '\0'), "\x80", "\x8F", "\x90", "\x9F", "\xA0", "\xBF", "\xC0", "\xC1", "\xC2",
      "\xDF", "\xE0", "\xE1", "\xEC", "\xED", "\xEE", "\xEF", "\xF0", "\xF1", "\xF4", "\xF5", "\xFF",
      utf8(u8"\u00E9"), utf8(u8"时"), utf8(u8"\U0001F600"), utf8(u8"\U0010FFFF"), utf8(u8"\uFFFD"),
  };
  std::mt19937 random(936);
  for (int round = 0; round < 4000; ++round) {
    std::string input;
    const int pieces = std::uniform_int_distribution<int>(0, 12)(random);
    for (int i = 0; i < pieces; ++i)
      input += pool[std::uniform_int_distribution<std::size_t>(0, std::size(pool) - 1)(random)];
    std::vector<std::size_t> cuts;
    const int cut_count = std::uniform_int_distribution<int>(0, 5)(random);
    for (int i = 0; i < cut_count; ++i)
      cuts.push_back(std::uniform_int_distribution<std::size_t>(0, input.size())(random));
    std::sort(cuts.begin(), cuts.end());
    cuts.push_back(input.size());

    std::string trace = "round " + std::to_string(round) + ": " + hex(input) + " cut at";
    for (std::size_t cut : cuts)
      trace += " " + std::to_string(cut);
    SCOPED_TRACE(trace);
    // The whole output in one piece.
    const std::string expected = decoded(input, {});
    ASSERT_EQ(hex(decoded(input, cuts)), hex(expected));
    // Byte by byte, the smallest reads a pipe gives.
    std::vector<std::size_t> every_byte(input.size());
    std::iota(every_byte.begin(), every_byte.end(), 1);
    ASSERT_EQ(hex(decoded(input, every_byte)), hex(expected));
  }
}

} // namespace
