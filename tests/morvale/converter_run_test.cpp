// One converter run of a cut job: the bar's position from each chunk the
// converter writes, and what becomes of the output of a run that fails or is
// still going when the program ends.
#include "gui_support.h"
#include "job_support.h"

#include "morvale/converter_child.h"
#include "morvale/converter_run.h"
#include "morvale/windows.h"
#include "runtime/gui/gui.h"
#include "runtime/program.h"
#include "support/death_test.h"
#include "support/media.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace test_support;
namespace fs = std::filesystem;

int bar() { return rt::gui::get_int(多功能条1, prop::bar_position); }

// A command for a stand-in that takes the output path as its only argument.
ConverterCommand writing(const StandIn& converter, const fs::path& output) {
  return {converter.path().string(), {rt::from_utf8(output.string())}, ""};
}

} // namespace

TEST(ProgressPositionTest, FirstReportOfTheChunkOverTheTotal) {
  struct Case {
    const char* what;
    const char* chunk;
    double total;
    std::optional<int> position;
  };
  const Case cases[] = {
      {"a report", "frame=  785 fps=0.0 q=-1.0 size=  1024kB time=00:00:31.38 bitrate= 267.3kbits/s speed=62x",
       62.75, 50},
      {"truncated, not rounded", "time=00:00:29.99 bitrate=", 50, 59},
      {"several reports: the first counts", "time=00:00:10.00 bitrate= 1k\rtime=00:00:50.00 bitrate= 1k", 100, 10},
      {"no bitrate after the time", "frame=  2 time=00:00:45.00", 60, 0},
      {"bitrate without its blank", "time=00:00:30.00bitrate=", 60, 0},
      {"a total of 0", "time=00:00:30.00 bitrate=", 0, 0},
      {"a total of 0 and a time of 0", "time=00:00:00.00 bitrate=", 0, 0},
      {"later than the total", "time=00:01:30.00 bitrate=", 60, 150},
      {"far past a tiny total", "time=00:00:01.00 bitrate=", 1e-300, 2147483647},
      {"a capital T is no report", "Time=00:00:30.00 bitrate=", 60, std::nullopt},
      {"the end of a word split across reads", "me=00:00:30.00 bitrate=", 60, std::nullopt},
      {"no report at all", "Press [q] to stop, [?] for help\n", 60, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(progress_position(c.chunk, c.total), c.position);
  }
}

class ConverterRunTest : public MainWindowTest {
protected:
  // Touches the go file of a stand-in that waits for it.
  void go(const std::string& name) { write_file(dir.path() / name, ""); }
  // A stand-in line that waits until the test touches the go file.
  std::string wait_for(const std::string& name) const {
    return "until [ -e '" + (dir.path() / name).string() + "' ]; do sleep 0.01; done\n";
  }

  TempDir dir;
};

// Each chunk is judged by itself: a report whose bit rate comes in the next
// read sets 0 while the converter still runs.
TEST_F(ConverterRunTest, TheBarFollowsEachChunkAndStandsAtZeroAfterTheRun) {
  StandIn converter("printf 'frame=1 time=00:00:30.00 bitrate= 1kbits/s' >&2\n" + wait_for("go1") +
                    "printf 'frame=2 time=00:00:45.00' >&2\n" + wait_for("go2") +
                    "printf ' bitrate= 1kbits/s frame=3 time=00:01:30.00 bitrate= 1kbits/s' >&2\n" + wait_for("go3") +
                    "exit 3");
  std::atomic<bool> done{false};
  int code = 0;
  std::thread job([&] {
    code = converter_run(writing(converter, dir.path() / "out.mkv"), 60, rt::from_utf8((dir.path() / "out.mkv").string()));
    done = true;
  });
  EXPECT_TRUE(wait_until([] { return bar() == 50; }));
  go("go1");
  EXPECT_TRUE(wait_until([] { return bar() == 0; }));
  EXPECT_FALSE(done) << "the 0 came from the end of the run, not from the chunk";
  go("go2");
  EXPECT_TRUE(wait_until([] { return bar() == 150; }));
  go("go3");
  EXPECT_TRUE(wait_until([&] { return done.load(); }));
  job.join();
  EXPECT_EQ(code, 3);
  EXPECT_EQ(bar(), 0);
}

// A run that ends other than with exit code 0, or whose converter says it
// could not finish its output, leaves nothing under a name that was free
// before it; a file that was there before is never touched.
TEST_F(ConverterRunTest, WhatAFailedRunLeftUnderAFreeNameIsRemoved) {
  struct Case {
    const char* what;
    std::string body;  // $1 is the output path
    std::optional<std::string> before;
    int code;
    std::optional<std::string> after;
    bool folder_after = false;
  };
  const Case cases[] = {
      {"half a file and exit 1", "printf half > \"$1\"; exit 1", std::nullopt, 1, std::nullopt},
      {"ended by a signal while writing", "printf half > \"$1\"; kill -9 $$", std::nullopt, 137, std::nullopt},
      {"a finished file and exit 0", "printf whole > \"$1\"", std::nullopt, 0, "whole"},
      {"an empty file and exit 0 is the converter's word", ": > \"$1\"", std::nullopt, 0, ""},
      {"a file there before, the converter refuses", "echo 'Not overwriting - exiting' >&2; exit 1", "earlier",
       1, "earlier"},
      {"a file there before, even when the run writes into it", "printf more >> \"$1\"; exit 1", "earlier", 1,
       "earliermore"},
      {"a folder under the name is never removed", "mkdir \"$1\"; exit 1", std::nullopt, 1, std::nullopt, true},
      // What the converter prints when a full disk stops its output, though
      // it exits with 0 after it.
      {"the trailer could not be written, exit 0",
       "printf half > \"$1\"; printf 'time=00:00:05.00 bitrate= 1k\\rError writing trailer of %s: No space left on "
       "device\\n' \"$1\" >&2",
       std::nullopt, 1, std::nullopt},
      {"the file could not be closed, exit 0",
       "printf half > \"$1\"; printf 'Error closing file %s: No space left on device\\n' \"$1\" >&2", std::nullopt, 1,
       std::nullopt},
      {"the report split across two reads",
       "printf half > \"$1\"; printf '\\nError writing tr' >&2; sleep 0.2; printf 'ailer of x: I/O error\\n' >&2",
       std::nullopt, 1, std::nullopt},
      {"the words inside an echoed file name are no report",
       "printf whole > \"$1\"; printf \"Output #0, matroska, to '/a/Error closing file b.mkv':\\n\" >&2",
       std::nullopt, 0, "whole"},
      {"a write error into a file there before leaves it", "printf more >> \"$1\"; echo 'Error closing file x' >&2",
       "earlier", 1, "earliermore"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path output = dir.path() / "piece.mkv";
    fs::remove_all(output);
    if (c.before)
      write_file(output, *c.before);
    StandIn converter(c.body);
    EXPECT_EQ(converter_run(writing(converter, output), 10, rt::from_utf8(output.string())), c.code);
    EXPECT_EQ(fs::is_directory(output), c.folder_after);
    EXPECT_EQ(fs::is_regular_file(output), c.after.has_value());
    if (c.after && fs::is_regular_file(output)) {
      EXPECT_EQ(bytes_of(output), *c.after);
    }
  }
}

TEST_F(ConverterRunTest, AMissingConverterLeavesTheNameAsItWas) {
  const fs::path output = dir.path() / "piece.mkv";
  const ConverterCommand command{rt::program_folder() + "/no-such-converter.exe", {"x"}, ""};
  EXPECT_EQ(converter_run(command, 10, rt::from_utf8(output.string())), -1);
  EXPECT_FALSE(fs::exists(output));
  EXPECT_EQ(bar(), 0);
}

// Two jobs cutting the same piece: the later run waits until the other's
// has ended, so that two converters never write one name at once, and then
// its converter finds the piece there; its failure must not remove it.
TEST_F(ConverterRunTest, ARunIntoANameBeingWrittenWaitsForThatRunAndLeavesItsPiece) {
  const fs::path output = dir.path() / "piece.mkv";
  const fs::path seen = dir.path() / "seen";
  const std::string path = rt::from_utf8(output.string());
  StandIn first("printf part > \"$1\"\n" + wait_for("go") + "printf rest >> \"$1\"");
  // What it finds under the name when it starts.
  StandIn second("cat \"$1\" > '" + seen.string() + "'; exit 1");
  int first_code = -2, second_code = -2;
  std::thread job([&] { first_code = converter_run(writing(first, output), 10, path); });
  EXPECT_TRUE(wait_until([&] { return fs::exists(output); }));
  std::thread other([&] { second_code = converter_run(writing(second, output), 10, path); });
  go("go");
  job.join();
  other.join();
  EXPECT_EQ(first_code, 0);
  EXPECT_EQ(second_code, 1);
  EXPECT_EQ(bytes_of(seen), "partrest") << "the second converter started while the first wrote";
  EXPECT_EQ(bytes_of(output), "partrest");
}

namespace {

// Two converters write, one into a fresh name and one into a file that was
// there before; the program ends; a run asked for afterwards. Tells on
// standard error what became of each.
void end_while_writing(const fs::path& dir) {
  const fs::path fresh = dir / "fresh.mkv";
  const fs::path earlier = dir / "earlier.mkv";
  write_file(earlier, "earlier");
  StandIn converter("printf half >> \"$1\"; exec sleep 60");
  std::atomic<int> ended{0};
  int codes[2] = {0, 0};
  std::thread a([&] {
    codes[0] = run_converter_writing(writing(converter, fresh), rt::from_utf8(fresh.string()), {});
    ++ended;
  });
  std::thread b([&] {
    codes[1] = run_converter_writing(writing(converter, earlier), rt::from_utf8(earlier.string()), {});
    ++ended;
  });
  const bool writing_both = wait_until([&] { return fs::exists(fresh) && bytes_of(earlier) == "earlierhalf"; });
  end_converter_writes();
  const bool both_ended = wait_until([&] { return ended == 2; }, 10000);
  a.join();
  b.join();
  StandIn later("printf late > \"$1\"");
  const fs::path late = dir / "late.mkv";
  const int late_code = run_converter_writing(writing(later, late), rt::from_utf8(late.string()), {});
  std::fprintf(stderr, "writing %d ended %d codes %d %d fresh %d earlier '%s' late %d %d\n", writing_both,
               both_ended, codes[0], codes[1], fs::exists(fresh), bytes_of(earlier).c_str(), late_code,
               fs::exists(late));
}

} // namespace

using ProgramEndDeathTest = ThreadsafeDeathTest;

// The program's end ends the converters that write cut outputs and removes
// the outputs they created; a file that was there before stays, and no run
// starts after the end.
TEST_F(ProgramEndDeathTest, RemovesWhatConvertersWereWritingAndStartsNoMore) {
  TempDir dir;
  EXPECT_EXIT(
      {
        end_while_writing(dir.path());
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "writing 1 ended 1 codes 137 137 fresh 0 earlier 'earlierhalf' late -1 0");
}
