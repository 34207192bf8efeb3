#pragma once
// Running a cut job, or one converter run of it, on a thread of its own the
// way the program does, while the test's user-interface thread keeps
// handling events and answers the job's closing box.
#include "gui_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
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

// The box text as it reads on screen: the system's CR LF shows as a line end.
inline QString shown(std::string_view cp936) {
  QString text = qt(cp936);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

} // namespace test_support
