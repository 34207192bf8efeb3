// The two probe entry points, through the built library, against stand-in
// converters written by the tests and against the real converter.
#include "support/stranger.h"
#include "support/address_space.h"
#include "support/death_test.h"
#include "support/temp_dir.h"
#include "support/tolvex_library.h"

#include "runtime/text.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

namespace {

using test_support::copied;
using test_support::TempDir;
using test_support::TolvexLibrary;
using test_support::write_script;

TolvexLibrary& library() {
  static TolvexLibrary lib;
  return lib;
}

class Probe : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(lib.complete()) << ::dlerror(); }

  // A stand-in converter in the temp folder.
  void converter(const std::string& body) { write_script(dir.path() / "vornex.exe", body); }

  std::string seu(const std::string& path) { return copied(lib.time_seu(path.c_str(), dir.str().c_str())); }
  std::string bi(const std::string& path) { return copied(lib.time_bi(path.c_str(), dir.str().c_str())); }

  TolvexLibrary& lib = library();
  TempDir dir;
};

const char* const kReport =
    "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'a.mp4':\n"
    "  Duration: 00:01:23.45, start: 0.000000, bitrate: 1234 kb/s\n"
    "    Stream #0:0(und): Video: h264 (High), yuv420p, 640x360, 25 fps\n"
    "    Stream #0:1(und): Audio: aac, 44100 Hz, stereo, fltp, 128 kb/s\n"
    "At least one output file must be specified\n";

TEST_F(Probe, ReportFieldsOfTheWorkedExample) {
  test_support::write_file(dir.path() / "report.txt", kReport);
  converter("cat \"$(dirname \"$0\")/report.txt\" >&2; exit 1");
  EXPECT_EQ(seu("a.mp4"), " 00:01:23.45");
  EXPECT_EQ(bi("a.mp4"),
            "时间: 00:01:23.45\r\n"
            "比特率：1234\r\n"
            "编码：h264\r\n"
            "音频信息： aac, 44100/Hz\r\n");
}

TEST_F(Probe, FieldsCutFromReports) {
  struct Row {
    const char* name;
    const char* report;  // printed by the stand-in as it stands
    const char* duration;
    const char* summary;
  };
  const Row rows[] = {
      {"duration not available", "  Duration: N/A, bitrate: N/A\n", " N/A", ""},
      {"duration with a start later",
       "  Duration: N/A, bitrate: N/A\n  Stream, start: 1\n", " N/A",
       "时间: N/A, bitrate: N/A\r\n  Stream\r\n"},
      {"codec without (High) runs to a later one",
       "Video: mpeg4, yuv420p\nVideo: h264 (High)\n", "",
       "编码：mpeg4, yuv420p\r\nVideo: h264\r\n"},
      {"codec across a CR LF line end",
       "Video: mpeg4\r\nx (High)\n", "", "编码：mpeg4\r\r\nx\r\n"},
      {"bit rate not available runs to the next kb/s",
       "bitrate: N/A\n  Stream: 128 kb/s\n", "", "比特率：N/A\r\n  Stream: 128\r\n"},
      {"no audio, no video", "  Duration: 00:00:01.00, start: 0.0, bitrate: 5 kb/s\n",
       " 00:00:01.00", "时间: 00:00:01.00\r\n比特率：5\r\n"},
      {"first of two video streams", "Video: vp9 (High)\nVideo: h264 (High)\n", "",
       "编码：vp9\r\n"},
      {"audio without its rate", "Audio: pcm_s16le\n", "", ""},
      {"nothing the probe knows", "garbage\n", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    test_support::write_file(dir.path() / "report.txt", row.report);
    converter("cat \"$(dirname \"$0\")/report.txt\"");
    EXPECT_EQ(seu("x"), row.duration);
    EXPECT_EQ(bi("x"), row.summary);
  }
}

TEST_F(Probe, MissingOrBrokenConverterGivesEmptyResults) {
  EXPECT_EQ(seu("a.mp4"), "");
  EXPECT_EQ(bi("a.mp4"), "");
  test_support::write_file(dir.path() / "vornex.exe", "not a program");
  EXPECT_EQ(seu("a.mp4"), "");
}

TEST_F(Probe, OutputWrittenJustBeforeTheEndIsCollected) {
  converter("sleep 0.3; printf 'Duration: 00:00:07, start: 0\\n'");
  EXPECT_EQ(seu("a.mp4"), " 00:00:07");
}

TEST_F(Probe, ZeroByteDropsTheRestOfItsChunkOnly) {
  // The first write ends in a zero byte followed by a duration that is lost;
  // the second write, read later, is collected again.
  converter(
      "printf 'junk\\000Duration: lost, '; sleep 0.3;"
      "printf 'Video: kept (High)\\n'");
  EXPECT_EQ(seu("a.mp4"), "");
  EXPECT_EQ(bi("a.mp4"), "编码：kept\r\n");
}

TEST_F(Probe, ZeroByteAlsoDropsTheStartOfACharacterSplitAcrossReads) {
  // The first write ends, after its zero byte, in the first byte of a
  // three-byte character whose other two bytes come with the second write.
  converter(
      "printf 'Video: kept\\000 lost\\344'; sleep 0.3;"
      "printf '\\270\\255 (High)\\n'");
  const std::string summary = bi("a.mp4");
  EXPECT_EQ(summary.rfind("编码：kept", 0), 0u) << summary;
  EXPECT_EQ(summary.find("中"), std::string::npos) << summary;
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
using ProbeDeathTest = test_support::ThreadsafeDeath<Probe>;

TEST_F(ProbeDeathTest, ReportTooLargeForMemoryEndsWithTheFatalMessageAndMinusOne) {
  // 48 MiB of report against 64 MiB of address space left: the report's
  // growth to 64 MiB cannot be had.
  converter("head -c 50331648 /dev/zero | tr '\\000' x >&2");
  EXPECT_EXIT(
      {
        test_support::leave_address_space(64ul << 20);
        seu("a.mp4");
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(255), reinterpret_cast<const char*>(u8"分配 [0-9]+ 字节内存失败!"));
}
#endif

TEST_F(Probe, MediaPathReachesTheConverterAsOneArgumentUnchanged) {
  // The stand-in reports its arguments in the duration field.
  converter("printf 'Duration: %s|%s|%s, ' \"$#\" \"$1\" \"$2\"");
  const char* const paths[] = {
      "/media/My Videos/a.mp4",
      "/tmp/\"quoted\" name.mp4",
      "-y",
      "--version",
      "/视频/片段 一.mkv",
      "",
  };
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    EXPECT_EQ(seu(path), std::string(" 2|-i|") + path);
  }
}

TEST(ProbeFolders, ConverterFolderWithBlanksAndChineseIsTheConvertersCurrentDirectory) {
  TolvexLibrary& lib = library();
  ASSERT_TRUE(lib.complete());
  TempDir top;
  const std::filesystem::path folder = top.path() / rt::to_utf8("转换 器");
  std::filesystem::create_directory(folder);
  write_script(folder / "vornex.exe", "printf 'Duration: %s/, ' \"$(pwd)\"");
  const std::string folder_text = rt::from_utf8(folder.string());
  EXPECT_EQ(copied(lib.time_seu("a.mp4", folder_text.c_str())), " " + folder_text + "/");
}

TEST_F(Probe, StandardInputIsTheNullDevice) {
  converter("if read line; then r=line; else r=eof; fi; printf 'Duration: %s, ' \"$r\"");
  EXPECT_EQ(seu("a.mp4"), " eof");
}

TEST_F(Probe, ProcessOfTheSameNameThatTheLibraryDidNotStartSurvives) {
  TempDir other;
  test_support::copy_sleep(other.path() / "vornex.exe");
  test_support::copy_sleep(other.path() / "VORNEX.EXE");
  const test_support::Stranger stranger(other.path() / "vornex.exe");
  ASSERT_TRUE(stranger.started());
  const test_support::Stranger upper(other.path() / "VORNEX.EXE");
  ASSERT_TRUE(upper.started());
  converter("printf 'Duration: 1, '");
  EXPECT_EQ(seu("a.mp4"), " 1");
  EXPECT_TRUE(stranger.running());
  EXPECT_TRUE(upper.running());
}

double cpu_seconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TEST_F(Probe, WaitingForAQuietConverterCostsAlmostNoProcessorTime) {
  converter("sleep 1; printf 'Duration: 9, '");
  const double before = cpu_seconds();
  EXPECT_EQ(seu("a.mp4"), " 9");
  // A polling loop without pauses would burn the whole second.
  EXPECT_LT(cpu_seconds() - before, 0.25);
}

TEST_F(Probe, NestedProbeEndsTheConverterOfTheUnfinishedOuterProbe) {
  // The outer converter reports, then would sit for half a minute; the probe
  // started from a message handled inside the outer probe ends it.
  const std::filesystem::path finished = dir.path() / "outer-finished";
  converter("printf 'Duration: outer, '; sleep 30; touch '" + finished.string() + "'");
  TempDir inner_dir;
  write_script(inner_dir.path() / "vornex.exe", "printf 'Duration: inner, '");
  std::string inner;
  QTimer::singleShot(300, [&] {
    inner = copied(lib.time_seu("b.mp4", inner_dir.str().c_str()));
  });
  const auto start = std::chrono::steady_clock::now();
  const std::string outer = seu("a.mp4");
  EXPECT_EQ(inner, " inner");
  EXPECT_EQ(outer, " outer");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_FALSE(std::filesystem::exists(finished));
}

TEST_F(Probe, ProbesOnTwoThreadsAtOnceLeaveEachOthersConverterRunning) {
  // Each converter waits until the other one has started, so that both run
  // when the later probe starts; the second one waits on until the first
  // probe has returned, so that it runs when that probe is done. Each thread
  // calls its own entry point: one entry point's result is not shared.
  TempDir first_dir;
  TempDir second_dir;
  const std::string marks = dir.str();
  const std::string wait_for =
      "w() { i=0; while [ ! -e \"" + marks + "/$1\" ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done; }; ";
  write_script(first_dir.path() / "vornex.exe",
               wait_for + "touch '" + marks + "/first'; w second; printf 'Duration: first, '");
  write_script(second_dir.path() / "vornex.exe",
               wait_for + "touch '" + marks + "/second'; w first; w first-returned; printf 'Video: second (High)\\n'");
  // The first probe on the test's own thread, then on another one.
  for (const bool first_on_this_thread : {true, false}) {
    SCOPED_TRACE(first_on_this_thread ? "first probe on the main thread" : "first probe on the other thread");
    for (const char* mark : {"first", "second", "first-returned"})
      std::filesystem::remove(dir.path() / mark);
    std::string first;
    std::string second;
    const auto run_first = [&] {
      first = copied(lib.time_seu("a.mp4", first_dir.str().c_str()));
      test_support::write_file(dir.path() / "first-returned", "");
    };
    const auto run_second = [&] { second = copied(lib.time_bi("b.mp4", second_dir.str().c_str())); };
    if (first_on_this_thread) {
      std::thread other(run_second);
      run_first();
      other.join();
    } else {
      std::thread other(run_first);
      run_second();
      other.join();
    }
    EXPECT_EQ(first, " first");
    EXPECT_EQ(second, "编码：second\r\n");
  }
}

// A process that a stand-in converter left behind, named by the pid file it
// wrote; ended when the test is over, whatever became of the probe.
class LeftBehind {
public:
  explicit LeftBehind(std::filesystem::path pid_file) : pid_file_(std::move(pid_file)) {}
  ~LeftBehind() { end(); }
  LeftBehind(const LeftBehind&) = delete;
  LeftBehind& operator=(const LeftBehind&) = delete;

  // True when there was one to end. Its pid is forgotten, so that a later
  // process given the same pid is never hit.
  bool end() {
    pid_t pid = 0;
    std::ifstream(pid_file_) >> pid;
    std::error_code ignored;
    std::filesystem::remove(pid_file_, ignored);
    return pid > 0 && ::kill(pid, SIGKILL) == 0;
  }

private:
  std::filesystem::path pid_file_;
};

TEST_F(Probe, ProcessLeftWritingIntoThePipeDoesNotKeepTheProbeReading) {
  // The converter reports and ends; what it leaves behind writes on for ever
  // into the pipe it inherited, on standard error or standard output. The
  // converter ends only once the writer has written more than the pipe holds,
  // and a window message that takes its time between reads lets the writer
  // keep the pipe full, so that the pipe is never found empty after the end.
  const std::filesystem::path pid_file = dir.path() / "writer.pid";
  const std::filesystem::path flooded = dir.path() / "flooded";
  LeftBehind writer(pid_file);
  QTimer busy_window;
  busy_window.setInterval(0);
  QObject::connect(&busy_window, &QTimer::timeout, [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
  const char* const streams[] = {">&2", ""};
  for (const std::string to : streams) {
    SCOPED_TRACE("yes " + to);
    std::filesystem::remove(flooded);
    converter("printf 'Duration: 5, '; (yes | head -c 70000 " + to + " && touch '" + flooded.string() +
              "' && exec yes " + to + ") & echo $! > '" + pid_file.string() + "'; while [ ! -e '" +
              flooded.string() + "' ]; do sleep 0.01; done; exit 0");
    // Should the probe read on, the writer is ended so that the test can
    // report it: only an ended writer lets that probe return.
    std::mutex mutex;
    std::condition_variable changed;
    bool returned = false;
    bool writer_ended = false;
    std::thread watchdog([&] {
      std::unique_lock lock(mutex);
      if (!changed.wait_for(lock, std::chrono::seconds(20), [&] { return returned; }))
        writer_ended = writer.end();
    });
    busy_window.start();
    const std::string duration = seu("a.mp4");
    busy_window.stop();
    {
      std::lock_guard lock(mutex);
      returned = true;
    }
    changed.notify_one();
    watchdog.join();
    EXPECT_FALSE(writer_ended) << "the probe returned only once the writer was ended";
    EXPECT_EQ(duration, " 5");
    writer.end();
  }
}

class RealConverter : public Probe {
protected:
  static void SetUpTestSuite() {
    media_ = new TempDir;
    const std::string command = std::string(MORVALE_FFMPEG) +
                                " -v error -f lavfi -i testsrc=duration=2:size=160x120:rate=10"
                                " -f lavfi -i sine=duration=2 -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest '" +
                                (media_->path() / "clip 一.mp4").string() + "' </dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  static void TearDownTestSuite() { delete media_; }
  static std::string media() { return rt::from_utf8((media_->path() / "clip 一.mp4").string()); }
  static inline TempDir* media_ = nullptr;
};

TEST_F(RealConverter, DurationAndSummaryOfARealFile) {
  const std::string bin = rt::from_utf8(MORVALE_BIN_DIR);
  const std::string duration = copied(lib.time_seu(media().c_str(), bin.c_str()));
  EXPECT_EQ(duration, " 00:00:02.00");
  EXPECT_DOUBLE_EQ(lib.texe_S(rt::trim(duration).c_str()), 2);
  const std::string summary = copied(lib.time_bi(media().c_str(), bin.c_str()));
  EXPECT_EQ(summary.rfind("时间: 00:00:02.00\r\n比特率：", 0), 0u) << rt::to_utf8(summary);
  EXPECT_NE(summary.find("编码：h264\r\n"), std::string::npos) << rt::to_utf8(summary);
  // The converter adds the codec tag: aac (LC) (mp4a / 0x6134706D), 44100 Hz.
  const std::size_t audio = summary.find("音频信息： aac (LC)");
  ASSERT_NE(audio, std::string::npos) << rt::to_utf8(summary);
  EXPECT_EQ(summary.substr(summary.size() - 12), ", 44100/Hz\r\n") << rt::to_utf8(summary);
}

TEST_F(RealConverter, MissingMediaFileGivesEmptyResults) {
  const std::string bin = rt::from_utf8(MORVALE_BIN_DIR);
  const std::string missing = rt::from_utf8((media_->path() / "none.mp4").string());
  EXPECT_EQ(copied(lib.time_seu(missing.c_str(), bin.c_str())), "");
  EXPECT_EQ(copied(lib.time_bi(missing.c_str(), bin.c_str())), "");
}

} // namespace

int main(int argc, char** argv) {
  // The probes dispatch the caller's pending messages while they wait.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
