// The segment job and the clip job on the main window's controls: real cuts
// with the real converter on files the tests make, and stand-in converters
// that log what they were asked and fail where a case says.
#include "gui_support.h"
#include "job_support.h"

#include "morvale/cut_jobs.h"
#include "morvale/globals.h"
#include "morvale/media_probe.h"
#include "morvale/windows.h"
#include "runtime/gui/gui.h"
#include "runtime/program.h"
#include "runtime/text.h"
#include "support/media.h"
#include "support/temp_dir.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace test_support;
namespace fs = std::filesystem;

// Fills the main window's boxes and g_duration, runs the segment or clip job through run_job, and
// compares the closing box, the names in the output folder and either the pieces' lengths or a log
// of converter runs. CutJobTest keeps sources in a temporary folder and pieces in "out" beneath
// it; PassesTest builds on it with shell scripts that record their arguments and fail on request.
// The controls and the globals for duration and converter names are shared with the jobs, so they
// must be set before run_job, and a table case has to renew whatever the previous one changed.
class CutJobTest : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    record_program_names();
    fs::create_directory(out());
    // The text must end in "/", since output names are appended to it as it stands: ".../out" and
    // "trip" would join to ".../outtrip" beside the folder.
    set_text(编辑框5, prop::content, folder_text());
  }
  // The duration and the converter names are globals that outlive the fixture. Some tests leave
  // the names pointing at scripts that are destroyed with them, so the names are recorded again
  // here.
  void TearDown() override {
    record_program_names();
    g_duration = 0;
    MainWindowTest::TearDown();
  }

  // Kept apart from the sources and the log, so that names_in(out()) lists pieces only.
  fs::path out() const { return dir.path() / "out"; }
  std::string folder_text() const { return rt::from_utf8(out().string()) + "/"; }
  std::string source_text(const std::string& name) const { return rt::from_utf8(dir.str()) + "/" + name; }
  // Names in these tests are in the runtime's encoding, the file system's in UTF-8; a Chinese name
  // has to be converted before it is looked up on disk.
  fs::path path_of(const std::string& name_cp936) const { return out() / rt::to_utf8(name_cp936); }

  // The source as PLAY leaves it: its path, its facts and its duration.
  void load(const std::string& name, double seconds) {
    set_text(编辑框1, prop::content, source_text(name));
    // The facts come from probing the file, so it has to exist before load is called.
    set_text(编辑框6, prop::content, media_facts_probe(source_text(name)));
    // The caller's round number, not a measured one: the stamps in the expected names derive from
    // it, and 60 / 4 gives exactly 15.
    g_duration = seconds;
  }
  void clip(const char* start, const char* end) {
    set_text(编辑框_开始时间, prop::content, start);
    set_text(编辑框_结束时间, prop::content, end);
  }

  TempDir dir;
};

TEST_F(CutJobTest, FourEqualSegmentsOfAVideo) {
  make_keyed_video(dir.path() / "trip.mkv", 60);
  load("trip.mkv", 60);
  set_text(编辑框_分, prop::content, "4");
  // Filled beforehand, so that the empty label checked at the end shows the job cleared it.
  set_text(标签4, prop::content, "每段：00:00:15");

  expect_box(run_job(segment_job_on_controls), kSegmentDone, kSegmentCaption);
  // 60 s in 4 pieces is 15 s each; piece 3 starts at 2 * 15 = 30 and ends at 45.
  const std::vector<std::string> expected = {
      "trip（00h00m00s-00h00m15s）_1.mkv", "trip（00h00m15s-00h00m30s）_2.mkv",
      "trip（00h00m30s-00h00m45s）_3.mkv", "trip（00h00m45s-00h01m00s）_4.mkv"};
  EXPECT_EQ(names_in(out()), std::set<std::string>(expected.begin(), expected.end()));
  for (const std::string& name : expected) {
    SCOPED_TRACE(name);
    // A stream copy can begin only at a key frame, so this narrow bound needs a source with key
    // frames close to the cuts.
    EXPECT_NEAR(probed_seconds(path_of(name)), 15.0, 0.1);
  }
  EXPECT_EQ(get_text(标签4, prop::content), "");
}

TEST_F(CutJobTest, ClipBetweenTheTimeBoxes) {
  make_keyed_video(dir.path() / "trip.mkv", 20);
  load("trip.mkv", 20);
  clip("00:00:05", "00:00:12.5");

  expect_box(run_job(clip_job_on_controls), kClipDone, kClipCaption);
  // The fraction of the end survives in the stamp, and the length is 12.5 - 5 = 7.5. The .mkv
  // ending shows that the stream copy was kept.
  const std::string name = "trip（00h00m05s-00h00m12.5s）.mkv";
  EXPECT_EQ(names_in(out()), std::set<std::string>{name});
  EXPECT_NEAR(probed_seconds(path_of(name)), 7.5, 0.1);
}

// A source whose extension the converter cannot write: the stream copy leaves
// nothing, and the re-encoding of the kind is cut instead.
TEST_F(CutJobTest, AStreamCopyThatCannotBeWrittenIsReEncoded) {
  make_keyed_video(dir.path() / "film.mkv", 12);
  // ffmpeg recognises an input by its content but picks the output format by the file's ending, so
  // the renamed file can still be read and probed.
  fs::rename(dir.path() / "film.mkv", dir.path() / "film.dat");
  make_mp3(dir.path() / "song.mp3", 12);
  fs::rename(dir.path() / "song.mp3", dir.path() / "song.dat");
  struct Case {
    const char* what;
    const char* source;
    bool segments;  // two segments, else a clip from 2 to 8 seconds
    std::vector<std::string> written;
    double seconds;
  };
  // Both jobs come to 6 s here: 12 / 2 for the segments and 8 - 2 for the clip.
  const Case cases[] = {
      {"video clip", "film.dat", false, {"film（00h00m02s-00h00m08s）.mp4"}, 6},
      {"audio clip", "song.dat", false, {"song（00h00m02s-00h00m08s）.mp3"}, 6},
      {"video segments", "film.dat", true,
       {"film（00h00m00s-00h00m06s）_1.mp4", "film（00h00m06s-00h00m12s）_2.mp4"}, 6},
      {"audio segments", "song.dat", true,
       {"song（00h00m00s-00h00m06s）_1.mp3", "song（00h00m06s-00h00m12s）_2.mp3"}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Pieces of an earlier case would show up in the comparison of names below.
    fs::remove_all(out());
    fs::create_directory(out());
    load(c.source, 12);
    set_text(编辑框_分, prop::content, "2");
    clip("00:00:02", "00:00:08");
    if (c.segments)
      expect_box(run_job(segment_job_on_controls), kSegmentDone, kSegmentCaption);
    else
      expect_box(run_job(clip_job_on_controls), kClipDone, kClipCaption);
    EXPECT_EQ(names_in(out()), std::set<std::string>(c.written.begin(), c.written.end()));
    // mp3 is written in whole frames, so the length is not expected to be exactly 6; 5.4 to 6.6
    // passes.
    for (const std::string& name : c.written)
      EXPECT_NEAR(probed_seconds(path_of(name)), c.seconds, 0.6) << name;
  }
}

// A file the converter cannot read: neither run writes the clip, and the box
// says so; nothing is left in the folder.
TEST_F(CutJobTest, AnUnreadableSourceEndsWithTheMissingPiecesNamed) {
  write_file(dir.path() / "broken.mkv", std::string(100000, 'x'));
  set_text(编辑框1, prop::content, source_text("broken.mkv"));
  // Written by hand instead of probed: this marker makes the kind video, so the missing pieces are
  // named .mp4. Without it the kind would be audio and the names would end in .mp3.
  set_text(编辑框6, prop::content, "视频文件\r\n");
  g_duration = 10;
  clip("00:00:01", "00:00:04");
  expect_box(run_job(clip_job_on_controls), missing(folder_text(), {"broken（00h00m01s-00h00m04s）.mp4"}), kClipCaption);
  set_text(编辑框_分, prop::content, "2");
  // Both segments are named, so the job goes on to the second after the first could not be
  // re-encoded.
  expect_box(run_job(segment_job_on_controls),
             missing(folder_text(), {"broken（00h00m00s-00h00m05s）_1.mp4", "broken（00h00m05s-00h00m10s）_2.mp4"}),
             kSegmentCaption);
  EXPECT_TRUE(names_in(out()).empty());
}

// An output that is there before the job is the converter's to refuse and
// stays byte for byte; it counts as the piece.
TEST_F(CutJobTest, AnExistingOutputIsLeftAsItWas) {
  make_keyed_video(dir.path() / "trip.mkv", 10);
  load("trip.mkv", 10);
  clip("00:00:01", "00:00:03");
  // Must match the stream copy's name exactly, stamps and ending included, or the converter would
  // find nothing in its way.
  const fs::path existing = path_of("trip（00h00m01s-00h00m03s）.mkv");
  write_file(existing, "earlier bytes");
  expect_box(run_job(clip_job_on_controls), kClipDone, kClipCaption);
  EXPECT_EQ(bytes_of(existing), "earlier bytes");
  // One file also means that no .mp4 re-encoding was made beside the existing .mkv.
  EXPECT_EQ(names_in(out()).size(), 1u);
}

// An output folder typed as a relative path beginning with "-" is a folder
// under the program's, not a converter option.
TEST_F(CutJobTest, ARelativeFolderBeginningWithADashIsAFolder) {
  make_keyed_video(dir.path() / "trip.mkv", 6);
  load("trip.mkv", 6);
  clip("00:00:01", "00:00:03");
  // The folder lies outside the temporary one, so the process id keeps test processes running side
  // by side apart.
  const std::string folder = "-cut-" + std::to_string(::getpid());
  const fs::path under_program = fs::path(rt::to_utf8(rt::program_folder())) / folder;
  fs::create_directory(under_program);
  set_text(编辑框5, prop::content, folder + "/");
  expect_box(run_job(clip_job_on_controls), kClipDone, kClipCaption);
  EXPECT_NEAR(probed_seconds(under_program / rt::to_utf8("trip（00h00m01s-00h00m03s）.mkv")), 2.0, 0.6);
  // Not covered by dir, so removed by hand; EXPECT, unlike ASSERT, lets the test get here after a
  // failed check.
  fs::remove_all(under_program);
}

// Stand-in converters log each run as "copy|encode -ss -t output-name" and
// write their output, or half of it with exit code 1 where the case fails
// that start ("30"), or half of it with ffmpeg's report of a trailer it could
// not write and exit code 0 ("t30").
class PassesTest : public CutJobTest {
protected:
  // An empty output folder, fresh converters and the source a.mkv of the
  // kind that the facts say.
  void prepare(const std::string& copy_fails, const std::string& encode_fails, const char* facts) {
    fs::remove_all(out());
    fs::create_directory(out());
    copy = std::make_unique<StandIn>(body("copy", copy_fails));
    encode = std::make_unique<StandIn>(body("encode", encode_fails));
    // Each case has new scripts, so the globals must be pointed at them before the job runs.
    g_converter_copy_name = copy->name();
    g_converter_encode_name = encode->name();
    // The scripts append, so an old log would add its runs to this case. Where a case cuts nothing
    // the log stays absent, and runs() has to come out empty.
    fs::remove(log());
    // No such file is made: the scripts only log and write, and the facts are given, not probed.
    set_text(编辑框1, prop::content, source_text("a.mkv"));
    set_text(编辑框6, prop::content, facts);
  }

  // What the failed runs left is gone; what the others wrote is whole.
  void expect_only_whole_files() const {
    // An empty folder passes too, so the callers also check the runs or the number of files.
    for (const fs::directory_entry& entry : fs::directory_iterator(out()))
      EXPECT_EQ(bytes_of(entry.path()), "whole") << entry.path();
  }

  std::vector<std::string> runs() const {
    std::vector<std::string> lines = lines_of(log());
    for (std::string& line : lines)
      line = rt::from_utf8(line);
    return lines;
  }

  fs::path log() const { return dir.path() / "runs.log"; }

  std::unique_ptr<StandIn> copy, encode;

private:
  std::string body(const std::string& what, const std::string& fails) const {
    // The loop leaves the last argument, the output path, in out. With "-ss 30 -i a.mkv -t 15 ..."
    // $2 is the start 30 and $6 the length 15. The line is logged before anything can fail, so
    // failed runs appear too. The spaces around the list and the patterns keep whole values apart:
    // "5" does not match "15", and "30" does not match "t30".
    return "for a; do out=$a; done\n"
           "echo \"" + what + " $2 $6 ${out##*/}\" >> '" + log().string() + "'\n"
           "case ' " + fails + " ' in\n"
           "  *\" t$2 \"*) printf half > \"$out\"; echo \"Error writing trailer of $out: No space left on device\" >&2;"
           " exit 0;;\n"
           "  *\" $2 \"*) printf half > \"$out\"; exit 1;;\n"
           "esac\n"
           "printf whole > \"$out\"";
  }
};

TEST_F(PassesTest, SegmentPasses) {
  struct Case {
    const char* what;
    const char* count;
    // Starts, not segment numbers: "30" fails segment 3 of 4, as 2 * 15 = 30, but segment 2 of 2.
    const char* copy_fails;    // -ss values
    const char* encode_fails;
    std::vector<std::string> runs;
    std::vector<std::string> missing;
  };
  // The first missing copy ends the copy pass, and the re-encoding starts over at segment 1. In
  // the third case both re-encodings fail, but _1.mkv from the copy pass still stands for segment
  // 1, so only _2.mp4 is named. A count of 2.5 gives 60 / 2.5 = 24 s and two whole segments; the
  // last 12 s are not cut.
  const Case cases[] = {
      {"every copy written", "4", "", "",
       {"copy 0 15 a（00h00m00s-00h00m15s）_1.mkv", "copy 15 15 a（00h00m15s-00h00m30s）_2.mkv",
        "copy 30 15 a（00h00m30s-00h00m45s）_3.mkv", "copy 45 15 a（00h00m45s-00h01m00s）_4.mkv"},
       {}},
      {"segment 3 missing: three copies, then four re-encodings from 1", "4", "30", "",
       {"copy 0 15 a（00h00m00s-00h00m15s）_1.mkv", "copy 15 15 a（00h00m15s-00h00m30s）_2.mkv",
        "copy 30 15 a（00h00m30s-00h00m45s）_3.mkv", "encode 0 15 a（00h00m00s-00h00m15s）_1.mp4",
        "encode 15 15 a（00h00m15s-00h00m30s）_2.mp4", "encode 30 15 a（00h00m30s-00h00m45s）_3.mp4",
        "encode 45 15 a（00h00m45s-00h01m00s）_4.mp4"},
       {}},
      {"re-encodings that fail too are named, a copy kept is not", "2", "30", "0 30",
       {"copy 0 30 a（00h00m00s-00h00m30s）_1.mkv", "copy 30 30 a（00h00m30s-00h01m00s）_2.mkv",
        "encode 0 30 a（00h00m00s-00h00m30s）_1.mp4", "encode 30 30 a（00h00m30s-00h01m00s）_2.mp4"},
       {"a（00h00m30s-00h01m00s）_2.mp4"}},
      {"a trailer not written though the converter exits with 0 counts as missing", "2", "t30", "",
       {"copy 0 30 a（00h00m00s-00h00m30s）_1.mkv", "copy 30 30 a（00h00m30s-00h01m00s）_2.mkv",
        "encode 0 30 a（00h00m00s-00h00m30s）_1.mp4", "encode 30 30 a（00h00m30s-00h01m00s）_2.mp4"},
       {}},
      {"a count with a fraction divides by it but cuts whole segments", "2.5", "", "",
       {"copy 0 24 a（00h00m00s-00h00m24s）_1.mkv", "copy 24 24 a（00h00m24s-00h00m48s）_2.mkv"}, {}},
      {"a count below 1 cuts nothing", "0.5", "", "", {}, {}},
      {"no count cuts nothing", "", "", "", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prepare(c.copy_fails, c.encode_fails, "视频文件\r\n");
    set_text(编辑框_分, prop::content, c.count);
    // Refilled for each case, because the job before cleared it; it must be cleared even when
    // nothing is cut.
    set_text(标签4, prop::content, "每段：00:00:15");
    g_duration = 60;
    // A count that cuts nothing has no missing pieces either, so it still ends with the ordinary
    // closing box.
    expect_box(run_job(segment_job_on_controls), c.missing.empty() ? kSegmentDone : missing(folder_text(), c.missing),
               kSegmentCaption);
    EXPECT_EQ(runs(), c.runs);
    EXPECT_EQ(get_text(标签4, prop::content), "");
    expect_only_whole_files();
  }
}

TEST_F(PassesTest, ClipPasses) {
  struct Case {
    const char* what;
    const char* facts;
    const char* copy_fails;
    const char* encode_fails;
    std::vector<std::string> runs;
    bool missing;
  };
  const Case cases[] = {
      {"copy written", "视频文件\r\n", "", "", {"copy 5 7.5 a（00h00m05s-00h00m12.5s）.mkv"}, false},
      {"copy half written: re-encoded to video", "视频文件\r\n", "5", "",
       {"copy 5 7.5 a（00h00m05s-00h00m12.5s）.mkv", "encode 5 7.5 a（00h00m05s-00h00m12.5s）.mp4"}, false},
      {"copy half written: re-encoded to audio", "音频文件\r\n", "5", "",
       {"copy 5 7.5 a（00h00m05s-00h00m12.5s）.mkv", "encode 5 7.5 a（00h00m05s-00h00m12.5s）.mp3"}, false},
      {"copy's trailer not written, exit 0: re-encoded", "视频文件\r\n", "t5", "",
       {"copy 5 7.5 a（00h00m05s-00h00m12.5s）.mkv", "encode 5 7.5 a（00h00m05s-00h00m12.5s）.mp4"}, false},
      {"both trailers not written: named", "视频文件\r\n", "t5", "t5",
       {"copy 5 7.5 a（00h00m05s-00h00m12.5s）.mkv", "encode 5 7.5 a（00h00m05s-00h00m12.5s）.mp4"}, true},
      {"both half written", "视频文件\r\n", "5", "5",
       {"copy 5 7.5 a（00h00m05s-00h00m12.5s）.mkv", "encode 5 7.5 a（00h00m05s-00h00m12.5s）.mp4"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prepare(c.copy_fails, c.encode_fails, c.facts);
    clip("00:00:05", "00:00:12.5");
    // The last word of the last run is its output name, which has no spaces. Where the clip is
    // missing that run is the re-encoding, so the box must name the .mp4 and not the .mkv.
    const std::string last = c.runs.back().substr(c.runs.back().rfind(' ') + 1);
    expect_box(run_job(clip_job_on_controls), c.missing ? missing(folder_text(), {last}) : kClipDone, kClipCaption);
    EXPECT_EQ(runs(), c.runs);
    expect_only_whole_files();
    // Settles what the check for whole files leaves open: a half-written copy must be gone once
    // its re-encoding stands, and nothing may remain when both fail.
    EXPECT_EQ(names_in(out()).size(), c.missing ? 0u : 1u);
  }
}

// The stand-in gets the clip's audio options, without bit rate or sample
// rate, and the segment job's with them.
TEST_F(PassesTest, AudioReEncodingOptionsOfEachJob) {
  // Writes nothing and logs nothing, so both jobs go on to the re-encoding and the log holds its
  // runs alone.
  StandIn copy_fails("exit 1");
  // Prints each argument followed by a space, hence the space that ends the expected lines. It
  // writes no output, so the closing boxes are not checked here.
  StandIn encode("printf '%s ' \"$@\" >> '" + log().string() + "'; echo >> '" + log().string() + "'");
  g_converter_copy_name = copy_fails.name();
  g_converter_encode_name = encode.name();
  set_text(编辑框1, prop::content, source_text("a.flac"));
  set_text(编辑框6, prop::content, "音频文件\r\n");
  clip("0", "00:00:10");
  // One segment of 10 s covers the same range as the clip, so the two lines differ only in the
  // options and the "_1".
  set_text(编辑框_分, prop::content, "1");
  g_duration = 10;
  const std::string source = source_text("a.flac");
  run_job(clip_job_on_controls);
  run_job(segment_job_on_controls);
  EXPECT_EQ(runs(), (std::vector<std::string>{
                        "-ss 0 -i " + source + " -t 10 -acodec mp3 " + folder_text() + "a（00h00m00s-00h00m10s）.mp3 ",
                        "-ss 0 -i " + source + " -t 10 -b:a 192k -acodec mp3 -ar 44100 " + folder_text() +
                            "a（00h00m00s-00h00m10s）_1.mp3 "}));
}

} // namespace
