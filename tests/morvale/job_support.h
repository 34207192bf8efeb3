#pragma once
// Running a cut job, or one converter run of it, on a thread of its own the
// way the program does, while the test's user-interface thread keeps
// handling events and answers the job's closing box.
#include "gui_support.h"

#include "morvale/globals.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <functional>
#include <string>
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
  QElapsedTimer waited;
  waited.start();
  while (!condition()) {
    if (waited.elapsed() > timeout_ms)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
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
        if (QMessageBox* box = visible_box()) {
          boxes.push_back({box->text(), box->windowTitle()});
          box->button(QMessageBox::Ok)->click();
        }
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

inline long thread_count() {
  std::error_code ignored;
  return std::distance(std::filesystem::directory_iterator("/proc/self/task", ignored),
                       std::filesystem::directory_iterator());
}

// Clicks START CUT as the user does, as many times as asked one right after
// the other, and answers each box that comes with OK: a failed check's box on
// this thread, the closing box from a job's. Returns once the jobs it started,
// if any, have ended; the boxes in the order they came.
inline std::vector<Box> click_cut_and_answer(int clicks = 1, int timeout_ms = 120000) {
  const long threads_before = thread_count();
  const std::thread::id ui_thread = std::this_thread::get_id();
  // No job thread can have the id of this one.
  g_last_job_thread = ui_thread;
  std::vector<Box> boxes;
  QTimer answering;
  QObject::connect(&answering, &QTimer::timeout, [&boxes] {
    if (QMessageBox* box = visible_box()) {
      boxes.push_back({box->text(), box->windowTitle()});
      box->button(QMessageBox::Ok)->click();
    }
  });
  answering.start(5);
  QWidget* button = widget_of(图形按钮_打开1);
  for (int i = 0; i < clicks; ++i)
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(10, button->height() / 2));
  if (g_last_job_thread.load() != ui_thread) {
    EXPECT_TRUE(wait_until([&] { return thread_count() <= threads_before; }, timeout_ms)) << "the job did not end";
  }
  settle();
  return boxes;
}

// The box text as it reads on screen: the system's CR LF shows as a line end.
inline QString shown(std::string_view cp936) {
  QString text = qt(cp936);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

} // namespace test_support
