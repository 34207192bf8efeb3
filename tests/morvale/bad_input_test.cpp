// What the user gets from bad input on the real main window: a path typed
// into the file box and PLAY, the boxes set and START CUT clicked, the boxes
// that come answered. Each case names what the user then sees: the facts
// box, the duration label, the boxes and the files in the output folder; and
// no file that was there before is changed.
#include "user_support.h"

#include "morvale/globals.h"
#include "morvale/windows.h"
#include "runtime/gui/gui.h"
#include "runtime/program.h"
#include "runtime/text.h"
#include "support/media.h"
#include "support/temp_dir.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace test_support;
using BadInputTest = UserTest;
namespace fs = std::filesystem;

// What probed_seconds gives for a file that holds no media it can read.
constexpr double kUnreadable = -1;

// Bytes a fixed generator gives, so that every run probes the same file.
std::string noise(std::size_t size) {
  std::mt19937 generator(20240601);
  std::string bytes(size, '\0');
  for (char& c : bytes)
    c = static_cast<char>(generator() & 0xFF);
  return bytes;
}

// The first half of a file.
void cut_in_half(const fs::path& path) { fs::resize_file(path, fs::file_size(path) / 2); }

TEST_F(BadInputTest, Sources) {
  const std::string folder = text_of(out()) + "/";
  const std::string no_time = "（00h00m00s-00h00m00s）";
  const std::string halves[] = {"（00h00m00s-00h00m02s）_1", "（00h00m02s-00h00m04s）_2"};
  // Two segments of a readable four-second file, both stream copies.
  auto both_halves = [&](const std::string& base) {
    return std::map<std::string, double>{{base + halves[0] + ".mkv", 2.0}, {base + halves[1] + ".mkv", 2.0}};
  };
  // One readable file, copied under each name.
  const fs::path readable = dir.path() / "readable.mkv";
  make_keyed_video(readable, 4);
  auto copy_as = [&](const fs::path& path) { fs::copy_file(readable, path); };
  auto keyed = [&](const std::string& name_cp936) {
    copy_as(rt::to_utf8(in_dir(name_cp936)));
    return in_dir(name_cp936);
  };
  // Relative paths are taken from the program's folder, its current one;
  // the names are the test's own there.
  const fs::path program_dir = rt::to_utf8(rt::program_folder());
  std::vector<fs::path> made_there;
  auto relative = [&](const std::string& base) {
    made_there.push_back(program_dir / (base + ".mkv"));
    copy_as(made_there.back());
    return base + ".mkv";
  };
  const std::string dash_base = "-clip-" + std::to_string(::getpid());
  const std::string colon_base = "clip:" + std::to_string(::getpid());
  // A file name may have 255 bytes; the tag makes the pieces' longer.
  const std::string long_base(240, 'n');
  struct Case {
    const char* what;
    std::function<std::string()> make;  // the path typed, in the system's texts
    std::string facts_start;
    std::string duration;
    std::string box;
    std::map<std::string, double> written;  // name, seconds
    std::function<void(const std::string&)> after_play = nullptr;
  };
  const std::string video_facts = "视频文件\r\nDuration：00:00:04.00\r\n";
  const Case cases[] = {
      {"a zero-length file",
       [&] {
         write_file(dir.path() / "empty.mp4", "");
         return in_dir("empty.mp4");
       },
       "音频文件\r\n", "00:00:00", missing(folder, {"empty" + no_time + "_1.mp3", "empty" + no_time + "_2.mp3"}), {}},
      {"random bytes",
       [&] {
         write_file(dir.path() / "noise.mkv", noise(200000));
         return in_dir("noise.mkv");
       },
       "音频文件\r\n", "00:00:00", missing(folder, {"noise" + no_time + "_1.mp3", "noise" + no_time + "_2.mp3"}), {}},
      {"a truncated MP4 with its index at the end: unreadable",
       [&] {
         make_video(dir.path() / "cut.mp4", 4);
         cut_in_half(dir.path() / "cut.mp4");
         return in_dir("cut.mp4");
       },
       "音频文件\r\n", "00:00:00", missing(folder, {"cut" + no_time + "_1.mp3", "cut" + no_time + "_2.mp3"}), {}},
      {"a truncated MP4 with its index at the front: the pieces hold what is left",
       [&] {
         make_media(dir.path() / "front.mp4", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=4", "-c:v",
                                               "libx264", "-g", "25", "-movflags", "+faststart"});
         cut_in_half(dir.path() / "front.mp4");
         return in_dir("front.mp4");
       },
       video_facts, "00:00:04", kSegmentDone,
       {{"front" + halves[0] + ".mp4", 1.76}, {"front" + halves[1] + ".mp4", 0.0}}},
      {"a folder: its whole name is the extension",
       [&] {
         fs::create_directory(dir.path() / "films");
         return in_dir("films");
       },
       "音频文件\r\n", "00:00:00", missing(folder, {no_time + "_1.mp3", no_time + "_2.mp3"}), {}},
      {"a path that does not exist", [&] { return in_dir("never.mp4"); }, "音频文件\r\n", "00:00:00",
       missing(folder, {"never" + no_time + "_1.mp3", "never" + no_time + "_2.mp3"}), {}},
      {"a file removed after PLAY", [&] { return keyed("gone.mkv"); }, video_facts, "00:00:04",
       missing(folder, {"gone" + halves[0] + ".mp4", "gone" + halves[1] + ".mp4"}), {},
       [](const std::string& path) { fs::remove(rt::to_utf8(path)); }},
      {"blanks", [&] { return keyed(" my  film .mkv"); }, video_facts, "00:00:04", kSegmentDone,
       both_halves(" my  film ")},
      {"double quotes", [&] { return keyed("say \"cheese\".mkv"); }, video_facts, "00:00:04", kSegmentDone,
       both_halves("say \"cheese\"")},
      {"a relative path beginning with a dash", [&] { return relative(dash_base); }, video_facts, "00:00:04",
       kSegmentDone, both_halves(dash_base)},
      {"a line feed", [&] { return keyed("two\nlines.mkv"); }, video_facts, "00:00:04", kSegmentDone,
       both_halves("two\nlines")},
      {"Chinese", [&] { return keyed("视频 片段.mkv"); }, video_facts, "00:00:04", kSegmentDone,
       both_halves("视频 片段")},
      {"a relative path holding a colon is a file, not a protocol", [&] { return relative(colon_base); },
       video_facts, "00:00:04", kSegmentDone, both_halves(colon_base)},
      {"a name without a dot: no base, the pieces re-encoded", [&] { return keyed("nodot"); },
       video_facts, "00:00:04", kSegmentDone, {{halves[0] + ".mp4", 2.0}, {halves[1] + ".mp4", 2.0}}},
      {"a name so long that no piece's name fits", [&] { return keyed(long_base + ".mkv"); }, video_facts,
       "00:00:04", missing(folder, {long_base + halves[0] + ".mp4", long_base + halves[1] + ".mp4"}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    empty_out();
    const std::string path = c.make();
    const Loaded loaded = play(path);
    EXPECT_TRUE(loaded.facts.starts_with(c.facts_start)) << rt::to_utf8(loaded.facts);
    EXPECT_EQ(loaded.duration, c.duration);
    if (c.after_play)
      c.after_play(path);
    const Snapshot before(dir.path());
    expect_box(cut(folder, segments("2")), c.box, kSegmentCaption);
    EXPECT_EQ(get_text(标签4, prop::content), "");
    expect_written(out(), c.written);
    before.expect_unchanged();
  }
  for (const fs::path& path : made_there)
    fs::remove(path);
}

// One good file and the clip from 1 to 3 seconds into output folders of every
// kind.
TEST_F(BadInputTest, OutputFolders) {
  make_keyed_video(dir.path() / "a.mkv", 4);
  const Loaded loaded = play(in_dir("a.mkv"));
  ASSERT_EQ(loaded.duration, "00:00:04");
  const std::string piece = "a（00h00m01s-00h00m03s）.mkv";
  const std::string encoded = "a（00h00m01s-00h00m03s）.mp4";
  const std::string dash_folder = "-out-" + std::to_string(::getpid());
  const fs::path under_program = fs::path(rt::to_utf8(rt::program_folder())) / dash_folder;
  struct Case {
    const char* what;
    std::string folder;      // made under the test folder unless it is absolute or relative
    bool make = true;        // the folder is made before the cut
    std::string box;         // the piece written, or the missing pieces named
    fs::path written_in;     // where the piece lands, empty: nowhere
    std::string written;     // its name there
    std::string before = {}; // bytes under the piece's name before the cut
  };
  const std::string top = text_of(dir.path()) + "/";
  const Case cases[] = {
      {"blanks", top + " with  blanks /", true, kClipDone, dir.path() / " with  blanks ", piece},
      {"double quotes", top + "\"quoted\"/", true, kClipDone, dir.path() / "\"quoted\"", piece},
      {"a relative folder beginning with a dash", dash_folder + "/", true, kClipDone, under_program, piece},
      {"a line feed", top + "two\nlines/", true, kClipDone, dir.path() / "two\nlines", piece},
      {"Chinese", top + "输出 文件夹/", true, kClipDone, dir.path() / rt::to_utf8("输出 文件夹"), piece},
      {"a folder typed without its slash: the name is joined to the folder's", top + "bare", true, kClipDone,
       dir.path(), "bare" + piece},
      {"a folder that does not exist", top + "none/", false, missing(top + "none/", {encoded}), {}, ""},
      {"a file that is there before is left as it was", top + "out/", true, kClipDone, out(), piece,
       "earlier bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = c.folder.front() == '/' ? fs::path(rt::to_utf8(c.folder)) : under_program;
    fs::remove_all(folder);
    if (c.make)
      fs::create_directories(folder);
    if (!c.before.empty())
      write_file(c.written_in / rt::to_utf8(c.written), c.before);
    const Snapshot before(dir.path());
    expect_box(cut(c.folder, clip("00:00:01", "00:00:03")), c.box, kClipCaption);
    before.expect_unchanged();
    EXPECT_EQ(fs::exists(folder), c.make) << "the folder was made or removed";
    if (!c.written_in.empty() && c.before.empty()) {
      EXPECT_NEAR(probed_seconds(c.written_in / rt::to_utf8(c.written)), 2.0, 0.1);
      fs::remove(c.written_in / rt::to_utf8(c.written));
    }
  }
  fs::remove_all(under_program);
}

// A folder the user may not write into. Root writes into it all the same,
// so there the case cannot be made.
TEST_F(BadInputTest, AReadOnlyOutputFolder) {
  const fs::path folder = dir.path() / "locked";
  fs::create_directory(folder);
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  if (::access(folder.c_str(), W_OK) == 0) {
    fs::permissions(folder, fs::perms::owner_all);
    GTEST_SKIP() << "this user writes into read-only folders (root), so none can be made here";
  }
  make_keyed_video(dir.path() / "a.mkv", 4);
  play(in_dir("a.mkv"));
  const std::string text = text_of(folder) + "/";
  expect_box(cut(text, clip("00:00:01", "00:00:03")), missing(text, {"a（00h00m01s-00h00m03s）.mp4"}), kClipCaption);
  EXPECT_TRUE(names_in(folder).empty());
  fs::permissions(folder, fs::perms::owner_all);
}

TEST_F(BadInputTest, SegmentCounts) {
  make_keyed_video(dir.path() / "a.mkv", 4);
  play(in_dir("a.mkv"));
  // A thousand real converter runs would take minutes for their start-up
  // alone; the stand-in writes each piece as the stream copy would.
  StandIn quick("for a; do out=$a; done\nprintf whole > \"$out\"");
  const std::string folder = text_of(out()) + "/";
  struct Case {
    const char* what;
    std::string count;
    bool stand_in;
    std::size_t pieces;
    std::vector<std::string> among;  // names that must be among them
    double seconds = 0;              // of each of those, by the real converter
  };
  const Case cases[] = {
      {"0: nothing is cut", "0", false, 0, {}},
      {"1: the whole file", "1", false, 1, {"a（00h00m00s-00h00m04s）_1.mkv"}, 4.0},
      {"1000", "1000", true, 1000,
       {"a（00h00m00s-00h00m00.004s）_1.mkv", "a（00h00m00.004s-00h00m00.008s）_2.mkv",
        "a（00h00m03.996s-00h00m04s）_1000.mkv"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    empty_out();
    g_converter_copy_name = c.stand_in ? quick.name() : "vornex.exe";
    set_text(标签4, prop::content, "before");
    expect_box(cut(folder, segments(c.count)), kSegmentDone, kSegmentCaption);
    EXPECT_EQ(get_text(标签4, prop::content), "");
    const std::set<std::string> names = names_in(out());
    EXPECT_EQ(names.size(), c.pieces);
    for (const std::string& name : c.among) {
      EXPECT_TRUE(names.contains(name)) << rt::to_utf8(name);
      if (!c.stand_in) {
        EXPECT_NEAR(probed_seconds(out() / rt::to_utf8(name)), c.seconds, 0.1) << rt::to_utf8(name);
      }
    }
  }
}

// Clip times as the user types them into the two time boxes, on a file of
// 90 seconds. The clip's name shows the seconds each text was read as: the
// hours from its first two bytes, the minutes from its fourth and fifth,
// the seconds from after its last ":".
TEST_F(BadInputTest, ClipTimes) {
  make_keyed_video(dir.path() / "a.mkv", 90);
  const Loaded loaded = play(in_dir("a.mkv"));
  ASSERT_EQ(loaded.duration, "00:01:30");
  const std::string folder = text_of(out()) + "/";
  const std::string end_beyond = "结束时间不能大过文件实际时间        ";
  const std::string start_beyond = "开始时间不能大过文件实际时间        ";
  struct Case {
    const char* what;
    std::string start, end;
    std::string message;  // a check's box; empty: the clip is cut
    std::string tag;      // the clip's name between "a" and ".mkv"
    double seconds = 0;   // its length
  };
  const Case cases[] = {
      {"clock times", "00:00:05", "00:01:12.5", "", "（00h00m05s-00h01m12.5s）", 67.5},
      {"a fraction of a second", "00:00:02", "00:00:05.5", "", "（00h00m02s-00h00m05.5s）", 3.5},
      {"the end of the file", "00:01:00", "00:01:30", "", "（00h01m00s-00h01m30s）", 30},
      {"a time ending with its colon", "00:00:30", "00:01:", "", "（00h00m30s-00h01m00s）", 30},
      {"full-width digits where only the seconds read whole", "００:００:０５", "00:00:20", "",
       "（00h00m05s-00h00m20s）", 15},
      {"full-width minutes read as 0", "００:０１:００", "00:00:20", "", "（00h00m00s-00h00m20s）", 20},
      {"a leading blank shifts the fields: the minute is lost", " 00:01:05", "00:01:10", "",
       "（00h00m05s-00h01m10s）", 65},
      {"no time at all reads as 0", "abc", "00:00:03", "", "（00h00m00s-00h00m03s）", 3},
      {"start equal to the end: the converter's file of nothing counts as the clip", "00:00:10", "00:00:10", "",
       "（00h00m10s-00h00m10s）", kUnreadable},
      {"one-digit hours: 3723 seconds", "00:00:01", "1:02:03", end_beyond, ""},
      {"one number is read three times: 18305 seconds", "00:00:01", "5", end_beyond, ""},
      {"hours and minutes only, read as 12:34:34", "00:00:01", "12:34", end_beyond, ""},
      {"past the end by half a second", "00:00:01", "00:01:30.5", end_beyond, ""},
      {"a start that reads beyond the file", "5", "00:00:20", start_beyond, ""},
      {"start after the end", "00:00:40", "00:00:30", "开始时间不能大过结束时间        ", ""},
      {"an end that reads as 0", "00:00:01", "abc", "开始时间不能大过结束时间        ", ""},
      {"no start", "", "00:00:30", "请添加开始时间         ", ""},
      {"no end", "00:00:01", "", "请添加结束时间         ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    empty_out();
    const std::vector<Box> boxes = cut(folder, clip(c.start, c.end));
    if (c.message.empty()) {
      expect_box(boxes, kClipDone, kClipCaption);
      expect_written(out(), {{"a" + c.tag + ".mkv", c.seconds}});
    } else {
      expect_box(boxes, c.message, kSegmentCaption);
      EXPECT_TRUE(names_in(out()).empty());
    }
  }
}

} // namespace
