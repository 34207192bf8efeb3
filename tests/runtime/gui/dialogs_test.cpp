// Message boxes, the fatal box, and the file and folder dialogs, driven for
// real through their Qt widgets.
#include "runtime/fatal.h"
#include "runtime/text.h"
#include "support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>

namespace {

using namespace rt::gui;
using gui_test::settle;
using gui_test::wait_for;
using gui_test::when_modal;
using gui_test::widget_of;

// What a box showed just before it was closed, copied out because the expectations run after the
// blocking call has returned. only_ok and modality start at values the tests reject, so a box that
// was never seen fails.
struct Box {
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool only_ok = false;
  Qt::WindowModality modality = Qt::NonModal;
};

// Reads first and clicks last, since the click ends the box and lets the blocked caller go on. The
// box must have an Ok button; button() gives null without one.
Box read_and_close(QMessageBox* box) {
  Box seen{box->windowTitle(), box->text(), box->icon(),
           box->buttons().size() == 1 && box->button(QMessageBox::Ok) != nullptr,
           box->windowModality()};
  box->button(QMessageBox::Ok)->click();
  return seen;
}

TEST(MessageBox, OnTheUserInterfaceThreadIsModalAndKeepsTrailingBlanks) {
  struct Row {
    const char* name;
    std::string text, caption;
    QString shown_text, shown_caption;
  };
  // The first two rows end in blanks that must survive both in the text and in the caption. In the
  // third, CR LF reaches the widget as a single "\n".
  const Row rows[] = {
      {"default caption", "请添加文件         ", default_caption,
       QStringLiteral("请添加文件         "), QStringLiteral("信息：")},
      {"own caption", "完成！                ", "完了信息           ",
       QStringLiteral("完成！                "), QStringLiteral("完了信息           ")},
      {"lines", "一\r\n二", "信息：", QStringLiteral("一\n二"), QStringLiteral("信息：")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Box seen;
    // Set up before message_box is called, because that call does not return until somebody closes
    // the box.
    when_modal([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (box == nullptr)
        return false;
      seen = read_and_close(box);
      return true;
    });
    message_box(row.text, row.caption);
    EXPECT_EQ(seen.text, row.shown_text);
    EXPECT_EQ(seen.title, row.shown_caption);
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    EXPECT_TRUE(seen.only_ok);
    EXPECT_EQ(seen.modality, Qt::ApplicationModal);
  }
}

namespace clicks {
int count = 0;
void click() { ++count; }
} // namespace clicks

// The test runs on the user-interface thread and job plays the worker. The box has to appear here
// while message_box keeps the worker blocked, so this thread must go on handling events and cannot
// simply join.
TEST(MessageBox, FromAnotherThreadStaysAboveTheWindowLeavesItUsableAndWaitsForTheClose) {
  WindowTemplate w;
  w.id = 401;
  w.width = 200;
  w.height = 100;
  ControlTemplate button;
  button.id = 1;
  button.kind = Kind::super_button;
  button.width = 60;
  button.height = 24;
  button.on_click = clicks::click;
  w.controls = {button};
  ASSERT_TRUE(load_window(w));
  clicks::count = 0;

  std::atomic<bool> returned{false};
  std::thread job([&] {
    message_box("完成！              ");
    returned = true;
  });
  QMessageBox* box = nullptr;
  // Searched among the top-level widgets because a non-modal box is never the active modal widget.
  // isVisible() passes over a box that has been created but not yet shown.
  ASSERT_TRUE(wait_for([&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<QMessageBox*>(top); b && b->isVisible())
        box = b;
    return box != nullptr;
  }));
  EXPECT_EQ(box->text(), QStringLiteral("完成！              "));
  EXPECT_EQ(box->windowTitle(), QStringLiteral("信息："));
  EXPECT_EQ(box->windowModality(), Qt::NonModal);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // No owner, yet kept above the window: a click on it must not bury the box.
  EXPECT_EQ(box->parentWidget(), nullptr);
  ASSERT_NE(box->windowHandle(), nullptr);
  // The stacking order comes from the native window's transient parent, which is set without
  // making the program's window the box's QWidget parent.
  EXPECT_EQ(box->windowHandle()->transientParent(), widget_of({401, 0})->windowHandle());
  // The click has to reach the button's handler while the box is open, which a modal box would
  // prevent.
  QTest::mouseClick(widget_of({401, 1}), Qt::LeftButton);
  EXPECT_EQ(clicks::count, 1);
  // Gives a call that returned too early the time to set the flag before it is checked.
  settle();
  EXPECT_FALSE(returned);

  box->button(QMessageBox::Ok)->click();
  // Waits with events running before the join; a join straight after the click would stop this
  // thread while the worker might still depend on it.
  EXPECT_TRUE(wait_for([&] { return returned.load(); }));
  job.join();
  destroy_window(401);
  settle();
}

TEST(FatalBox, ShowsTheErrorCaptionAndIcon) {
  Box seen;
  when_modal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (box == nullptr)
      return false;
    EXPECT_EQ(box->parentWidget(), nullptr);
    seen = read_and_close(box);
    return true;
  });
  detail::show_fatal_box(rt::fatal_error_text("", "载入启动窗口失败"));
  EXPECT_EQ(seen.title, QStringLiteral("错误"));
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  EXPECT_TRUE(seen.only_ok);
  EXPECT_EQ(seen.text, QStringLiteral("运行时出错!\n\n错误信息：载入启动窗口失败\n"));
}

// The block runs in a child process, so the parent can judge it only by its exit status and by
// what it wrote to stderr.
TEST(FatalBox, FatalErrorShowsTheBoxThenEndsWithMinusOne) {
  // This style starts the test program afresh for the child instead of going on in a forked copy,
  // which would lack the threads of the parent.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // An exit status keeps eight bits, so -1 arrives as 255 (-1 & 0xFF).
  EXPECT_EXIT(
      {
        when_modal([](QWidget* w) {
          auto* box = qobject_cast<QMessageBox*>(w);
          if (box == nullptr)
            return false;
          // The marker is written only when caption and icon are both right; the parent's match on
          // stderr therefore checks them. The click below happens either way, so that a wrong box
          // still lets the child end.
          if (box->windowTitle() == QStringLiteral("错误") && box->icon() == QMessageBox::Critical)
            std::fputs("fatal box shown\n", stderr);
          box->button(QMessageBox::Ok)->click();
          return true;
        });
        rt::fatal_error("x");
      },
      testing::ExitedWithCode(255), "fatal box shown");
}

// Gives each test a fresh folder with two files, one of them with a Chinese name, and a subfolder.
// It also checks that no dialog moved the process to another working directory, which would change
// the meaning of relative paths elsewhere.
class FileDialogs : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    for (const QString& name : {QStringLiteral("a.mp4"), QStringLiteral("视频.mkv")}) {
      QFile file(folder.filePath(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("输出")));
    start = QDir::currentPath();
  }
  void TearDown() override { EXPECT_EQ(QDir::currentPath(), start); }

  // Turns a name in the folder into the byte text that the dialogs return, so results can be
  // compared directly.
  std::string path(const QString& name) { return detail::system_text(folder.filePath(name)); }

  QTemporaryDir folder;
  QString start;
};

TEST_F(FileDialogs, OpenFileDialogReturnsTheChosenFiles) {
  struct Row {
    const char* name;
    bool multiple;
    QString typed;  // into the file name box; empty: cancel
    std::vector<std::string> chosen;
  };
  // Several names go into the box in quotes, separated by a blank, which is how Qt's dialog tells
  // them apart. Cancelling gives an empty list.
  const Row rows[] = {
      {"one file", false, QStringLiteral("视频.mkv"), {path(QStringLiteral("视频.mkv"))}},
      {"two files",
       true,
       QStringLiteral("\"a.mp4\" \"视频.mkv\""),
       {path(QStringLiteral("a.mp4")), path(QStringLiteral("视频.mkv"))}},
      {"cancelled", true, QString(), {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Only compared with null after the call, to prove that a dialog came up. Filters and mode are
    // copied while it is open.
    QFileDialog* seen = nullptr;
    QStringList filters;
    QFileDialog::FileMode mode{};
    when_modal([&](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      if (dialog == nullptr)
        return false;
      seen = dialog;
      filters = dialog->nameFilters();
      mode = dialog->fileMode();
      // The lookup of the file name box below works only on a dialog made of Qt widgets.
      EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("加载视频或音频文件"));
      // Must come before the names are typed: they carry no path and are resolved against this
      // folder.
      dialog->setDirectory(folder.path());
      if (row.typed.isEmpty()) {
        dialog->reject();
      } else {
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(row.typed);
        static_cast<QDialog*>(dialog)->accept();  // public there, QFileDialog's own runs
      }
      return true;
    });
    const auto chosen =
        open_file_dialog({"加载视频或音频文件", "所有文件（*.*,*.*）|*.*;*.*", row.multiple, true});
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(chosen, row.chosen);
    EXPECT_EQ(filters, QStringList{QStringLiteral("所有文件（*.*,*.*） (*)")});
    EXPECT_EQ(mode, row.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  }
}

TEST(NameFilters, PairsOfNameAndPatterns) {
  struct Row {
    std::string filter;
    QStringList expected;
  };
  // "|" separates names from patterns and ";" separates patterns, which Qt wants separated by
  // blanks. "*.*" turns into "*", which in Qt also matches names without a dot, and its repetition
  // collapses: "*.*;*.*" gives "(*)". Patterns without a name stand alone, and a name without
  // patterns gives no filter.
  const Row rows[] = {
      {"所有文件（*.*,*.*）|*.*;*.*", {QStringLiteral("所有文件（*.*,*.*） (*)")}},
      {"视频|*.mp4;*.mkv|音频|*.mp3",
       {QStringLiteral("视频 (*.mp4 *.mkv)"), QStringLiteral("音频 (*.mp3)")}},
      {"|*.txt", {QStringLiteral("*.txt")}},
      {"名字", {}},
      {"", {}},
      // The second byte of this character has the value of "|".
      {"\x81\x7c|*.a", {detail::qt_text("\x81\x7c") + QStringLiteral(" (*.a)")}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.filter);
    EXPECT_EQ(detail::name_filters(row.filter), row.expected);
  }
}

TEST_F(FileDialogs, BrowseForFolderReturnsTheFolderWithoutATrailingSlash) {
  struct Row {
    const char* name;
    QString folder;  // empty: cancel
    std::string chosen;
  };
  // The root keeps its slash, as nothing would be left without it and the result would look like
  // the empty text of a cancelled dialog.
  const Row rows[] = {
      {"a folder", folder.filePath(QStringLiteral("输出")), path(QStringLiteral("输出"))},
      {"the root", QStringLiteral("/"), "/"},
      {"cancelled", QString(), ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QString title;
    when_modal([&](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      if (dialog == nullptr)
        return false;
      title = dialog->windowTitle();
      EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
      EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
      if (row.folder.isEmpty()) {
        dialog->reject();
      } else {
        // Nothing is selected or typed, so accepting chooses the directory the dialog is in.
        dialog->setDirectory(row.folder);
        static_cast<QDialog*>(dialog)->accept();  // public there, QFileDialog's own runs
      }
      return true;
    });
    EXPECT_EQ(browse_for_folder("打开文件夹             "), row.chosen);
    EXPECT_EQ(title, QStringLiteral("打开文件夹             "));
  }
}

// Qt's own buttons and labels speak the program's language.
TEST(QtTranslations, DialogsAndBoxesShowChineseButtons) {
  // Without this file Qt falls back to its English labels, which would say nothing about the
  // program.
  if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                     QStringLiteral("/qtbase_zh_CN.qm")))
    GTEST_SKIP() << "Qt's translations are not installed (qt6-translations-l10n)";
  struct Row {
    const char* name;
    std::function<void()> show;
    QStringList buttons;
  };
  const Row rows[] = {
      {"open-file dialog", [] { open_file_dialog({"加载视频或音频文件", "", false, true}); },
       {QStringLiteral("打开(&O)"), QStringLiteral("取消")}},
      {"folder dialog", [] { browse_for_folder("打开文件夹             "); },
       {QStringLiteral("选择(&C)"), QStringLiteral("取消")}},
      {"message box", [] { message_box("完成！"); }, {QStringLiteral("确定")}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QStringList buttons;
    when_modal([&](QWidget* w) {
      // Hidden buttons are left out, since the rows list what the user sees, in the order in which
      // the widget holds its buttons.
      for (const QPushButton* button : w->findChildren<QPushButton*>())
        if (button->isVisible())
          buttons.push_back(button->text());
      // Ends the dialog without a choice, so that the blocked call in row.show() returns.
      w->close();
      return true;
    });
    row.show();
    // As one text, readable when it fails.
    EXPECT_EQ(buttons.join(u'|').toStdString(), row.buttons.join(u'|').toStdString());
  }
}

} // namespace
