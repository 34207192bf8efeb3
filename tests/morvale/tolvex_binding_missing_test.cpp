// The first call of an entry point when libtolvex.so is nowhere to be found:
// this test program's folder has none, nor has the system's search path.
#include "morvale/tolvex_binding.h"
#include "runtime/text.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

// Reads the fatal box when it shows, tells on standard error whether it says
// what it must, and closes it; the process must then end by itself.
void check_box_when_shown(const std::string& entry_point) {
  const QString message = QString::fromStdString(
      rt::to_utf8(std::string("错误信息：无法找到指定DLL库文件“libtolvex.so”中的输出命令“") + entry_point + "”"));
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, message] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr)
      return;
    timer->stop();
    const bool right = box->windowTitle() == QString::fromStdString(rt::to_utf8("错误")) &&
                       box->icon() == QMessageBox::Critical &&
                       box->text().startsWith(QString::fromStdString(rt::to_utf8("运行时出错!"))) &&
                       box->text().contains(message);
    std::fprintf(stderr, right ? "fatal box: right\n" : "fatal box: wrong: %s\n", box->text().toStdString().c_str());
    box->accept();
  });
  timer->start(10);
}

} // namespace

TEST(TolvexBindingDeathTest, FirstCallWithoutTheLibraryShowsTheFatalBoxAndEndsWithMinusOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* entry_point;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"mirelo", [] { mirelo(83.45); }},
      {"tmie_mirelo", [] { tmie_mirelo(83.45); }},
      {"texe_S", [] { texe_S("00:01:23.45"); }},
      {"time_seu", [] { time_seu("/nowhere/a.mp4", "/nowhere"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry_point);
    EXPECT_EXIT(
        {
          check_box_when_shown(c.entry_point);
          c.call();
          std::fprintf(stderr, "the call came back\n");
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(255), "fatal box: right");
  }
}
