#pragma once
// Running a cut job, or one converter run of it, on a thread of its own the
// way the program does, while the test's user-interface thread keeps
// handling events and answers the job's closing box.
#include "gui_support.h"

#include "morvale/cut_jobs.h"
#include "morvale/globals.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace test_support {

// Everything in a file; empty when there is none.
inline std::string bytes_of(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The lines of a file; none when there is no file.
inline std::vector<std::string> lines_of(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// File names in a folder, in the system's texts.
inline std::set<std::string> names_in(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder))
    names.insert(rt::from_utf8(entry.path().filename().string()));
  return names;
}

// Every file under a folder with its bytes: nothing that was there may be
// changed or gone later.
class Snapshot {
public:
  explicit Snapshot(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
      if (entry.is_regular_file())
        files_[entry.path()] = bytes_of(entry.path());
  }
  void expect_unchanged() const {
    for (const auto& [path, bytes] : files_) {
      EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path << " is gone";
      EXPECT_TRUE(bytes_of(path) == bytes) << path << " was changed";
    }
  }

private:
  std::map<std::filesystem::path, std::string> files_;
};

// Handles events until the condition holds; false when it has not within the
// limit (a stuck converter, not a slow one: the limit is generous).
inline bool wait_until(const std::function<bool()>& condition, int timeout_ms = 120000) {
  return QTest::qWaitFor(condition, timeout_ms);
}

// The message boxes a job showed, as the user saw them.
struct Box {
  QString text;
  QString caption;
};

inline QMessageBox* visible_box() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible())
      return box;
  return nullptr;
}

// Closes the box on screen, if there is one, with OK as the user does, and
// adds it to the boxes.
inline void answer_box(std::vector<Box>& boxes) {
  if (QMessageBox* box = visible_box()) {
    boxes.push_back({box->text(), box->windowTitle()});
    box->button(QMessageBox::Ok)->click();
  }
}

// Answers each box that comes while it lives: a failed check's box in its own
// event loop as well as a job's closing one.
class BoxAnswers {
public:
  BoxAnswers() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { answer_box(boxes); });
    timer_.start(5);
  }
  BoxAnswers(const BoxAnswers&) = delete;
  BoxAnswers& operator=(const BoxAnswers&) = delete;

  // In the order they came.
  std::vector<Box> boxes;

private:
  QTimer timer_;
};

// Runs the job to its end on its own thread, closing each box it shows with
// OK; the boxes in the order they came.
inline std::vector<Box> run_job(const std::function<void()>& job, int timeout_ms = 300000) {
  std::atomic<bool> done{false};
  std::thread thread([&] {
    job();
    done = true;
  });
  std::vector<Box> boxes;
  const bool ended = wait_until(
      [&] {
        answer_box(boxes);
        return done.load();
      },
      timeout_ms);
  if (!ended) {
    ADD_FAILURE() << "the job did not end";
    thread.detach();
    return boxes;
  }
  thread.join();
  settle();
  return boxes;
}

// A job on the controls as they stand now, as START CUT starts one.
inline void segment_job_on_controls() {
  segment_job(segment_inputs(rt::gui::get_text(编辑框1, rt::gui::prop::content)));
}
inline void clip_job_on_controls() { clip_job(clip_inputs(rt::gui::get_text(编辑框1, rt::gui::prop::content))); }

inline long thread_count() {
  std::error_code ignored;
  return std::distance(std::filesystem::directory_iterator("/proc/self/task", ignored),
                       std::filesystem::directory_iterator());
}

// The last job's thread set to this one, which no job thread can have, so
// that a job started afterwards shows; this thread's id.
inline std::thread::id forget_last_job() {
  const std::thread::id ui_thread = std::this_thread::get_id();
  g_last_job_thread = ui_thread;
  return ui_thread;
}

// Clicks START CUT as the user does, as many times as asked one right after
// the other.
inline void click_cut(int clicks = 1) {
  QWidget* button = widget_of(图形按钮_打开1);
  ASSERT_NE(button, nullptr);
  for (int i = 0; i < clicks; ++i)
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(10, button->height() / 2));
}

// A job left running would outlive the test and the process's globals, so
// the threads started since threads_before are let run to their end.
inline void let_jobs_end(long threads_before, int timeout_ms = 120000) {
  EXPECT_TRUE(wait_until([&] { return thread_count() <= threads_before; }, timeout_ms)) << "a job did not end";
}

// Clicks START CUT and answers each box that comes with OK: a failed check's
// box on this thread, the closing box from a job's. Returns once the jobs it
// started, if any, have ended; the boxes in the order they came.
inline std::vector<Box> click_cut_and_answer(int clicks = 1, int timeout_ms = 120000) {
  const long threads_before = thread_count();
  const std::thread::id ui_thread = forget_last_job();
  BoxAnswers answering;
  click_cut(clicks);
  if (g_last_job_thread.load() != ui_thread)
    let_jobs_end(threads_before, timeout_ms);
  settle();
  return answering.boxes;
}

// The box text as it reads on screen: the system's CR LF shows as a line end.
inline QString shown(std::string_view cp936) {
  QString text = qt(cp936);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

// The closing boxes of the two jobs.
inline const char* const kSegmentDone = "完成！              ";
inline const char* const kClipDone = "完成！                ";
inline const char* const kSegmentCaption = "信息：";
inline const char* const kClipCaption = "完了信息           ";

// The closing box that names the pieces not written.
inline std::string missing(const std::string& folder, const std::vector<std::string>& names) {
  std::string text = "以下片段未能写出：";
  for (const std::string& name : names)
    text += "\r\n" + folder + name;
  return text;
}

// One box, a check's or the job's closing one, and the bar back at 0.
inline void expect_box(const std::vector<Box>& boxes, std::string_view text, std::string_view caption) {
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, shown(text));
  EXPECT_EQ(boxes[0].caption, qt(caption));
  EXPECT_EQ(rt::gui::get_int(多功能条1, rt::gui::prop::bar_position), 0);
}

} // namespace test_support
