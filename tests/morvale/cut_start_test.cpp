// START CUT's checks, reached by real clicks on the cut button: the first
// check that fails shows its box and starts nothing; when all pass, the job
// of the mode starts on a thread of its own and no box is shown.
#include "gui_support.h"
#include "job_support.h"
#include "user_support.h"

#include "morvale/globals.h"
#include "morvale/windows.h"
#include "runtime/gui/gui.h"
#include "runtime/text.h"
#include "support/media.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>

using namespace test_support;

namespace {

class CutStartTest : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Whatever the started jobs do, they find no source and a converter
    // that fails at once, and they write nowhere but the test's folder.
    record_program_names();
    g_converter_copy_name = failing.name();
    g_converter_encode_name = failing.name();
  }
  void TearDown() override {
    g_duration = 0;
    g_duration_path.clear();
    g_facts_path.clear();
    MainWindowTest::TearDown();
  }

  TempDir dir;
  StandIn failing{"exit 1"};
};

enum class Mode { segment, clip };

// Closes every modal box that comes while it lives, failing the test: for
// clicks that must show none (the box would otherwise wait forever).
std::unique_ptr<QTimer> fail_on_any_box() {
  auto timer = std::make_unique<QTimer>();
  QObject::connect(timer.get(), &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      ADD_FAILURE() << "unexpected box: " << box->text().toStdString();
      box->close();
    }
  });
  timer->start(10);
  return timer;
}

TEST_F(CutStartTest, ChecksInOrderEachWithItsMessage) {
  const std::string folder = rt::from_utf8(dir.str()) + "/";
  const std::string source = rt::from_utf8(dir.str()) + "/none.mp4";
  struct Case {
    const char* what;
    std::string folder, source;
    Mode mode;
    std::string start, end;
    double duration;
    std::string message;  // empty: the job starts and no box is shown
  };
  const Case cases[] = {
      {"nothing given: only the folder is reported", "", "", Mode::clip, "", "", 10, "请输入保存位置         "},
      {"no folder", "", source, Mode::segment, "", "", 10, "请输入保存位置         "},
      {"no source", folder, "", Mode::segment, "", "", 10, "请添加文件         "},
      {"blanks count as a folder and a source", "   ", "　 ", Mode::segment, "", "", 10, ""},
      {"segment mode looks at no time and no duration", folder, source, Mode::segment, "99:00:00", "", 0, ""},
      {"clip without both times: only the start is reported", folder, source, Mode::clip, "", "", 10,
       "请添加开始时间         "},
      {"clip without an end", folder, source, Mode::clip, "00:00:01", "", 10, "请添加结束时间         "},
      {"end beyond the duration", folder, source, Mode::clip, "00:00:01", "00:00:10.000001", 10,
       "结束时间不能大过文件实际时间        "},
      {"both beyond the duration: the end is reported", folder, source, Mode::clip, "00:00:12", "00:00:11", 10,
       "结束时间不能大过文件实际时间        "},
      {"start beyond the duration, before the order check", folder, source, Mode::clip, "00:00:12", "00:00:05", 10,
       "开始时间不能大过文件实际时间        "},
      {"start after the end", folder, source, Mode::clip, "00:00:06", "00:00:05", 10,
       "开始时间不能大过结束时间        "},
      {"a time that reads as 0 counts as 0", folder, source, Mode::clip, "00:00:01", "abc", 10,
       "开始时间不能大过结束时间        "},
      {"end equal to the duration", folder, source, Mode::clip, "00:00:00", "00:01:40", 100, ""},
      {"start equal to the end", folder, source, Mode::clip, "00:00:05", "00:00:05", 10, ""},
      {"start after the end within the tolerance", folder, source, Mode::clip, "00:00:05.00000005", "00:00:05", 10,
       ""},
      {"never played: any end fails", folder, source, Mode::clip, "00:00:00", "00:00:00.5", 0,
       "结束时间不能大过文件实际时间        "},
      {"never played: a clip from 0 to 0 starts", folder, source, Mode::clip, "00:00:00", "00:00:00", 0, ""},
      {"texts without a time start a clip of 0", folder, source, Mode::clip, "x", "y", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_int(c.mode == Mode::segment ? 单选框_分段 : 单选框_分割, prop::checked, 1);
    set_text(编辑框5, prop::content, c.folder);
    set_text(编辑框1, prop::content, c.source);
    set_text(编辑框_开始时间, prop::content, c.start);
    set_text(编辑框_结束时间, prop::content, c.end);
    // The facts and the duration are the source's, as PLAY leaves them.
    g_duration = c.duration;
    g_duration_path = g_facts_path = c.source;
    const std::thread::id ui_thread = forget_last_job();

    if (c.message.empty()) {
      const long threads_before = thread_count();
      {
        const auto guard = fail_on_any_box();
        click_cut();
      }
      const std::thread::id job = g_last_job_thread;
      EXPECT_NE(job, ui_thread) << "no job started";
      EXPECT_NE(job, std::thread::id()) << "no job thread";
      // A closing box of the job's own is answered.
      BoxAnswers answering;
      let_jobs_end(threads_before, 60000);
    } else {
      Box shown;
      bool answered = false;
      answer_next_modal([&](QWidget* modal) {
        answered = true;
        if (auto* box = qobject_cast<QMessageBox*>(modal))
          shown = {box->text(), box->windowTitle()};
        modal->close();
      });
      click_cut();
      EXPECT_TRUE(answered);
      EXPECT_EQ(shown.text, qt(c.message));
      EXPECT_EQ(shown.caption, qt("信息："));
      EXPECT_EQ(g_last_job_thread.load(), ui_thread) << "a job started after a failed check";
    }
    settle();
  }
}

// START CUT and its jobs on real files: what the boxes hold when it is
// clicked is what gets cut.
class CutOnRealFilesTest : public UserTest {
protected:
  std::string folder_of(const std::filesystem::path& path) const { return text_of(path) + "/"; }
};

// Typed into the boxes, played or cut while a job runs, another file, folder,
// count or times change nothing for that job: its pieces come from the file
// and go to the folder it started with. Told apart by their colour.
TEST_F(CutOnRealFilesTest, AJobKeepsTheFileFolderCountAndTimesItStartedWith) {
  namespace fs = std::filesystem;
  make_colour_video(dir.path() / "red.mkv", "red", 10);
  make_colour_video(dir.path() / "blue.mkv", "blue", 10);
  // Each cut a moment late, so that the job still runs while the user goes
  // on; the probes, with the file as their only input, as they are.
  StandIn slow("[ $# -eq 2 ] && exec '" MORVALE_FFMPEG "' \"$@\"\nsleep 0.5\nexec '" MORVALE_FFMPEG "' \"$@\"");
  g_converter_copy_name = slow.name();
  g_converter_encode_name = slow.name();
  const fs::path other = dir.path() / "other";
  struct Case {
    const char* what;
    CutInput first, second;
    std::set<std::string> red, blue;  // the pieces in out and in other
  };
  const Case cases[] = {
      {"segments", segments("2"), segments("3"),
       {"red（00h00m00s-00h00m05s）_1.mkv", "red（00h00m05s-00h00m10s）_2.mkv"},
       {"blue（00h00m00s-00h00m03.333333333333s）_1.mkv", "blue（00h00m03.333333333333s-00h00m06.666666666667s）_2.mkv",
        "blue（00h00m06.666666666667s-00h00m10s）_3.mkv"}},
      {"a clip", clip("00:00:02", "00:00:06"), clip("00:00:01", "00:00:03"), {"red（00h00m02s-00h00m06s）.mkv"},
       {"blue（00h00m01s-00h00m03s）.mkv"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    empty_out();
    fs::remove_all(other);
    fs::create_directory(other);
    play(in_dir("red.mkv"));
    set_inputs(folder_of(out()), c.first);
    const long threads_before = thread_count();
    BoxAnswers answering;
    click_cut();

    // The folder box emptied and set to the root on the way to another.
    rt::gui::set_text(编辑框5, rt::gui::prop::content, "");
    rt::gui::set_text(编辑框5, rt::gui::prop::content, "/");
    play(in_dir("blue.mkv"));
    set_inputs(folder_of(other), c.second);
    EXPECT_GT(thread_count(), threads_before) << "the job ended before the boxes changed";
    click_cut();
    let_jobs_end(threads_before);
    settle();

    EXPECT_EQ(answering.boxes.size(), 2u);
    EXPECT_EQ(names_in(out()), c.red);
    for (const std::string& name : c.red)
      EXPECT_EQ(colour_of(out() / rt::to_utf8(name)), "red") << rt::to_utf8(name);
    EXPECT_EQ(names_in(other), c.blue);
    for (const std::string& name : c.blue)
      EXPECT_EQ(colour_of(other / rt::to_utf8(name)), "blue") << rt::to_utf8(name);
  }
}

// A path typed and never played is checked and cut by its own facts and
// duration, which START CUT takes first, without starting a player.
TEST_F(CutOnRealFilesTest, ATypedFileNeverPlayedIsCutByItsOwnLength) {
  make_keyed_video(dir.path() / "short.mkv", 10);
  make_keyed_video(dir.path() / "long.mkv", 30);
  struct Case {
    const char* what;
    const char* played;
    const char* typed;
    const char* typed_length;  // as the facts box and the duration label show it
    CutInput input;
    std::string box;
    std::map<std::string, double> written;
  };
  const Case cases[] = {
      {"two segments of the typed file's 30 s", "short.mkv", "long.mkv", "00:00:30", segments("2"), kSegmentDone,
       {{"long（00h00m00s-00h00m15s）_1.mkv", 15}, {"long（00h00m15s-00h00m30s）_2.mkv", 15}}},
      {"a clip beyond the played file's length", "short.mkv", "long.mkv", "00:00:30", clip("00:00:20", "00:00:25"),
       kClipDone, {{"long（00h00m20s-00h00m25s）.mkv", 5}}},
      {"a clip beyond the typed file's length is refused", "long.mkv", "short.mkv", "00:00:10",
       clip("00:00:05", "00:00:20"), "结束时间不能大过文件实际时间        ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    empty_out();
    play(in_dir(c.played));
    const int player = g_player_process.pid();
    rt::gui::set_text(编辑框1, rt::gui::prop::content, in_dir(c.typed));
    const std::vector<Box> boxes = cut(folder_of(out()), c.input);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, shown(c.box));
    expect_written(out(), c.written);
    EXPECT_NE(rt::gui::get_text(编辑框6, rt::gui::prop::content).find(std::string("Duration：") + c.typed_length),
              std::string::npos);
    EXPECT_EQ(rt::gui::get_text(标签_进行时间, rt::gui::prop::content), c.typed_length);
    EXPECT_EQ(g_player_process.pid(), player) << "a player was started";
  }
}

} // namespace
