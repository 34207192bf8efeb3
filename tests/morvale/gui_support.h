#pragma once
// Reaching the real widgets behind the program's controls, and answering
// the modal windows that the handlers open.
#include "morvale/windows.h"
#include "runtime/gui/gui.h"
#include "runtime/text.h"
#include "support/settle.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QPoint& point, std::ostream* out) { *out << '(' << point.x() << ", " << point.y() << ')'; }
inline void PrintTo(const QSize& size, std::ostream* out) { *out << size.width() << " x " << size.height(); }

namespace test_support {

// The widget of a control or window, found through its native handle as
// another program would find it; nullptr for a control without a widget.
inline QWidget* widget_of(rt::gui::Control control) {
  const std::uintptr_t handle = rt::gui::window_handle(control);
  return handle != 0 ? QWidget::find(static_cast<WId>(handle)) : nullptr;
}

inline QString qt(std::string_view cp936) { return QString::fromStdString(rt::to_utf8(cp936)); }


// Hands the next modal window to `answer` from inside its own event loop;
// the answer must close it. Fails the test when none comes.
inline void answer_next_modal(std::function<void(QWidget*)> answer, int timeout_ms = 10000) {
  auto* timer = new QTimer;
  auto* waited = new QElapsedTimer;
  waited->start();
  QObject::connect(timer, &QTimer::timeout, [timer, waited, answer, timeout_ms] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) {
      if (waited->elapsed() < timeout_ms)
        return;
      ADD_FAILURE() << "no modal window appeared";
    } else {
      answer(modal);
    }
    timer->stop();
    timer->deleteLater();
    delete waited;
  });
  timer->start(10);
}

// MainWindow loaded from its template for each test, and gone after it.
class MainWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(rt::gui::load_window(main_window_template()));
    window = widget_of(MainWindow);
    ASSERT_NE(window, nullptr);
    settle();
  }
  void TearDown() override {
    rt::gui::destroy_window(kAboutWindow);
    rt::gui::destroy_window(kMainWindow);
    settle();
  }

  QWidget* window = nullptr;
};

} // namespace test_support
