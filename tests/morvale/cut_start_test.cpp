// START CUT's checks, reached by real clicks on the cut button: the first
// check that fails shows its box and starts nothing; when all pass, the job
// of the mode starts on a thread of its own and no box is shown.
#include "gui_support.h"
#include "job_support.h"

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

#include <memory>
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
    g_duration = c.duration;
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

} // namespace
