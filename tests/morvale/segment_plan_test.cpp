// The segment plan in 标签4: each segment's length and its size from the bit
// rate of the facts text, with the duration probed by the library while it
// is still 0.
#include "gui_support.h"

#include "morvale/globals.h"
#include "morvale/media_probe.h"
#include "morvale/segment_plan.h"
#include "morvale/tolvex_binding.h"
#include "morvale/windows.h"
#include "runtime/gui/gui.h"
#include "runtime/program.h"
#include "runtime/text.h"
#include "support/media.h"
#include "support/temp_dir.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace test_support;

namespace {

class SegmentPlanTest : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    record_program_names();
    g_duration = 0;
  }
  void TearDown() override {
    g_duration = 0;
    g_duration_path.clear();
    MainWindowTest::TearDown();
  }

  std::string path_of(const char* name) const { return rt::from_utf8(dir.str()) + "/" + name; }

  TempDir dir;
};

const char* const kFacts =
    "视频文件\r\nDuration：00:02:05.50\r\nbitrate：1234 kb/s\r\nVideo：h264 \r\nAudi：aac (LC), 44100 Hz\r\n";

TEST_F(SegmentPlanTest, LengthAndSizeOfEachSegment) {
  struct Case {
    const char* what;
    std::string source, count;
    double duration;
    std::string facts;
    std::string label;  // "kept": the label is not written
  };
  const Case cases[] = {
      {"1234 kb/s for 62.75 s", "a.mp4", "2", 125.5, kFacts, "00:01:02.75/9.2M"},
      {"a larger count and figure", "a.mp4", "4", 3600, "bitrate：1000 kb/s\r\n", "00:15:00/107.3M"},
      {"a quarter mebibyte rounds up", "a.mp4", "2", 2.048, "bitrate：2048 kb/s\r\n", "00:00:01.024/0.3M"},
      {"a figure that rounds to 0 shows the length alone", "a.mp4", "2", 2, "bitrate：1 kb/s\r\n", "00:00:01"},
      {"no bit rate", "a.mp4", "3", 30, "音频文件\r\nDuration：00:00:30.00\r\n", "00:00:10"},
      {"a bit rate that is no number", "a.mp4", "2", 30,
       "音频文件\r\nbitrate：N/A\n  Stream #0:0: Audio: mp3, 128 kb/s\r\n", "00:00:15"},
      {"the half-width colon is not the facts text's", "a.mp4", "2", 30, "bitrate:128 kb/s\r\n", "00:00:15"},
      {"a count of 1", "a.mp4", "1", 125.5, kFacts, "kept"},
      {"an empty count", "a.mp4", "", 125.5, kFacts, "kept"},
      {"a count that is no number", "a.mp4", "-", 125.5, kFacts, "kept"},
      {"no source, whatever the count", "", "2", 125.5, kFacts, "kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each write of the count runs the plan; the source goes in last.
    set_text(编辑框1, prop::content, "");
    set_text(编辑框_分, prop::content, c.count);
    set_text(编辑框6, prop::content, c.facts);
    g_duration = c.duration;
    // The duration is that file's, as PLAY leaves it.
    g_duration_path = c.source.empty() ? "" : path_of(c.source.c_str());
    set_text(编辑框1, prop::content, g_duration_path);
    set_text(标签4, prop::content, "kept");
    segment_plan();
    EXPECT_EQ(get_text(标签4, prop::content), c.label);
    EXPECT_EQ(g_duration.load(), c.duration) << "a known duration is probed again";
  }
}

// The first change of the count with the duration still 0 probes the file;
// later changes take the stored duration while the path box names that file,
// and probe the file it names once it names another.
TEST_F(SegmentPlanTest, ProbesEachFileForItsOwnDurationOnce) {
  make_video(dir.path() / "clip.mp4", 6);
  make_video(dir.path() / "longer.mp4", 12);
  write_file(dir.path() / "notes.txt", "no media here");
  set_text(编辑框6, prop::content, "视频文件\r\nbitrate：800 kb/s\r\n");
  set_text(编辑框1, prop::content, path_of("clip.mp4"));

  set_text(编辑框_分, prop::content, "3");
  const double probed = g_duration;
  EXPECT_NEAR(probed, probed_seconds(dir.path() / "clip.mp4"), 0.05);
  EXPECT_EQ(get_text(标签4, prop::content), mirelo(probed / 3) + "/0.2M");

  // Not probed again: the file is no media any more, yet its length stands.
  write_file(dir.path() / "clip.mp4", "no media here");
  set_text(编辑框_分, prop::content, "2");
  EXPECT_EQ(g_duration.load(), probed);
  EXPECT_EQ(get_text(标签4, prop::content), mirelo(probed / 2) + "/0.3M");

  // Typed, never played: that file's own length.
  set_text(编辑框1, prop::content, path_of("longer.mp4"));
  set_text(编辑框_分, prop::content, "4");
  EXPECT_NEAR(g_duration.load(), probed_seconds(dir.path() / "longer.mp4"), 0.05);
  EXPECT_EQ(g_duration_path, path_of("longer.mp4"));

  set_text(编辑框1, prop::content, path_of("notes.txt"));
  set_text(编辑框_分, prop::content, "2");
  EXPECT_EQ(g_duration.load(), 0.0);
  EXPECT_EQ(get_text(标签4, prop::content), "00:00:00");
}

// A relative path is the library's to probe as every converter run takes
// one: a colon in it names no protocol.
TEST_F(SegmentPlanTest, ARelativePathWithAColonIsProbedAsAFile) {
  const std::string name = "plan:" + std::to_string(::getpid()) + ".mp3";
  const std::filesystem::path there = std::filesystem::path(rt::to_utf8(rt::program_folder())) / name;
  make_mp3(there, 4);
  set_text(编辑框1, prop::content, name);
  set_text(编辑框_分, prop::content, "3");
  std::filesystem::remove(there);
  EXPECT_NEAR(g_duration.load(), 4, 0.1);
}

TEST_F(SegmentPlanTest, TheBitRateOfTheFactsTextOfARealFile) {
  make_mp3(dir.path() / "song.mp3", 60);
  set_text(编辑框1, prop::content, path_of("song.mp3"));
  set_text(编辑框6, prop::content, media_facts_probe(path_of("song.mp3")));
  set_text(编辑框_分, prop::content, "4");
  const double probed = g_duration;
  EXPECT_NEAR(probed, 60, 0.1);
  // 128 kb/s for a quarter of a minute.
  EXPECT_EQ(get_text(标签4, prop::content), mirelo(probed / 4) + "/0.2M");
}

TEST_F(SegmentPlanTest, AFileWithoutADurationLeavesItAtZero) {
  write_file(dir.path() / "notes.txt", "no media here");
  set_text(编辑框6, prop::content, kFacts);
  set_text(编辑框1, prop::content, path_of("notes.txt"));
  set_text(编辑框_分, prop::content, "3");
  EXPECT_EQ(g_duration.load(), 0.0);
  EXPECT_EQ(get_text(标签4, prop::content), "00:00:00");
}

} // namespace
