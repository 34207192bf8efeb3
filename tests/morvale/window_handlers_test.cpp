// The handlers of MainWindow, reached the way the user reaches them: real
// clicks on the controls, real dialogs answered, real drops on the window.
#include "gui_support.h"

#include "morvale/window_handlers.h"
#include "morvale/windows.h"
#include "runtime/gui/gui.h"
#include "runtime/text.h"
#include "support/temp_dir.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace test_support;
using rt::gui::Control;

namespace {

// A path in the system's texts, made on disk under its UTF-8 name.
std::string make_file(const TempDir& dir, const std::string& name_cp936) {
  const std::string path = rt::from_utf8(dir.str()) + "/" + name_cp936;
  // The content is arbitrary; the tests compare paths and do not play the file.
  write_file(rt::to_utf8(path), "media");
  return path;
}

std::string make_folder(const TempDir& dir, const std::string& name_cp936) {
  const std::string path = rt::from_utf8(dir.str()) + "/" + name_cp936;
  std::filesystem::create_directory(rt::to_utf8(path));
  return path;
}

void click(Control control) {
  QWidget* widget = widget_of(control);
  // A failed ASSERT leaves just this helper, and the calling test goes on to its own checks.
  ASSERT_NE(widget, nullptr);
  // Near the left edge and half way down, for example (8, 18) on a radio 37 high, so the click
  // lands where a radio's mark and caption begin and not in the blank space behind a short
  // caption.
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(8, widget->height() / 2));
}

// Gives null for another kind of window; the callers then close that window themselves, since
// otherwise the click that opened it would not return.
QFileDialog* as_file_dialog(QWidget* modal) {
  auto* dialog = qobject_cast<QFileDialog*>(modal);
  EXPECT_NE(dialog, nullptr) << "the modal window is not a file dialog";
  return dialog;
}

// Types names into the dialog's name box, as a user does, and accepts.
void choose(QFileDialog* dialog, const QString& folder, const QString& typed) {
  // The folder comes first because the names typed next are relative to it.
  dialog->setDirectory(folder);
  // This is the object name inside Qt's own file dialog; a native dialog of the platform has no
  // such child.
  dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
  // QFileDialog declares accept as protected while QDialog has it public. The call is virtual, so
  // the file dialog's own accept still runs.
  static_cast<QDialog*>(dialog)->accept();
}

} // namespace

// Each mode radio runs its branch on every click, also when it is already
// checked; the other branch of each runs when its radio is not checked.
TEST_F(MainWindowTest, ModeRadiosSwitchTheControlsOfTheirMode) {
  // A row gives the mode to start in, one way of reaching the handler, and the state that must
  // follow. Either clicked is used or, when called is not null, the handler is called directly and
  // clicked is ignored.
  struct Case {
    const char* what;
    bool start_in_clip_mode;
    Control clicked;            // a real click on this radio, or
    rt::gui::Handler called;    // this handler called with its radio unchecked
    bool clip_buttons_enabled;
    bool count_enabled;
    bool label_cleared;
    bool selection_reset;
  };
  // The last two rows reach the branches a click cannot, since a click checks its radio first. The
  // clip handler with its radio unchecked gives the segment controls back and clears the label but
  // keeps the times; the segment handler unchecked gives the clip controls and keeps everything
  // else.
  const Case cases[] = {
      {"click clip radio in segment mode", false, 单选框_分割, nullptr, true, false, false, false},
      {"click clip radio in clip mode", true, 单选框_分割, nullptr, true, false, false, false},
      {"click segment radio in clip mode", true, 单选框_分段, nullptr, false, true, true, true},
      {"click segment radio in segment mode", false, 单选框_分段, nullptr, false, true, true, true},
      {"clip handler with its radio unchecked", false, {}, on_clip_mode_click, false, true, true, false},
      {"segment handler with its radio unchecked", true, {}, on_segment_mode_click, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both radios and all the controls below are written anew for each row, so no row depends on
    // what the one before it left.
    set_int(c.start_in_clip_mode ? 单选框_分割 : 单选框_分段, prop::checked, 1);
    set_int(c.start_in_clip_mode ? 单选框_分段 : 单选框_分割, prop::checked, 0);
    set_int(按钮_剪辑时间1, prop::disabled, c.start_in_clip_mode ? 0 : 1);
    set_int(按钮_剪辑时间2, prop::disabled, c.start_in_clip_mode ? 0 : 1);
    set_int(编辑框_分, prop::disabled, c.start_in_clip_mode ? 1 : 0);
    // None of the values from here on is a reset value, so a control that was reset can be told
    // from one that was left alone.
    set_text(标签4, prop::content, "共 2 段");
    set_text(编辑框_开始时间, prop::content, "00:00:01");
    set_text(编辑框_结束时间, prop::content, "00:00:02");
    set_int(滑块条1, prop::slider_position, 50);
    set_int(标签3, prop::left, 40);
    set_int(标签3, prop::width, 100);
    settle();

    if (c.called != nullptr)
      c.called();
    else
      click(c.clicked);
    settle();

    // A direct call leaves the radio as it was set, so there is nothing to check for it.
    if (c.called == nullptr) {
      EXPECT_EQ(get_int(c.clicked, prop::checked), 1);
    }
    for (Control button : {按钮_剪辑时间1, 按钮_剪辑时间2}) {
      // The property counts the other way round from the widget: disabled 0 goes with isEnabled
      // true.
      EXPECT_EQ(get_int(button, prop::disabled), c.clip_buttons_enabled ? 0 : 1);
      EXPECT_EQ(widget_of(button)->isEnabled(), c.clip_buttons_enabled);
    }
    EXPECT_EQ(get_int(编辑框_分, prop::disabled), c.count_enabled ? 0 : 1);
    EXPECT_EQ(widget_of(编辑框_分)->isEnabled(), c.count_enabled);
    EXPECT_EQ(get_text(标签4, prop::content), c.label_cleared ? "" : "共 2 段");
    EXPECT_EQ(get_text(编辑框_开始时间, prop::content), c.selection_reset ? "" : "00:00:01");
    EXPECT_EQ(get_text(编辑框_结束时间, prop::content), c.selection_reset ? "" : "00:00:02");
    EXPECT_EQ(get_int(滑块条1, prop::slider_position), c.selection_reset ? 0 : 50);
    // 12 and 287 are the place and width the label has when the window opens, so a reset marks the
    // whole track again; otherwise the 40 and 100 set above stay.
    EXPECT_EQ(get_int(标签3, prop::left), c.selection_reset ? 12 : 40);
    EXPECT_EQ(get_int(标签3, prop::width), c.selection_reset ? 287 : 100);
    // The top of 260 and the height of 5 must come through unchanged in both cases.
    EXPECT_EQ(widget_of(标签3)->geometry(), c.selection_reset ? QRect(12, 260, 287, 5) : QRect(40, 260, 100, 5));
  }
}

TEST_F(MainWindowTest, OpenButtonPutsTheFirstChosenFileIntoTheFileBox) {
  TempDir dir;
  const std::string first = make_file(dir, "片段 一.mp4");
  const std::string second = make_file(dir, "b.mkv");
  const QString folder = QString::fromStdString(dir.str());
  struct Case {
    const char* what;
    QString typed;  // empty: the dialog is cancelled
    std::string expected;
  };
  // The order of typing decides, not the alphabet or the order on disk: the second row types b.mkv
  // first and expects that path. The quotation marks keep a name with a blank in one piece.
  const Case cases[] = {
      {"one file with blanks and Chinese", qt("\"片段 一.mp4\""), first},
      {"two files: the first counts", qt("\"b.mkv\" \"片段 一.mp4\""), second},
      {"cancelled", QString(), "kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_text(编辑框1, prop::content, "kept");
    // Set up before the click, because the click blocks in the dialog's own event loop until the
    // dialog is answered.
    answer_next_modal([&](QWidget* modal) {
      QFileDialog* dialog = as_file_dialog(modal);
      if (dialog == nullptr) {
        modal->close();
        return;
      }
      EXPECT_EQ(dialog->windowTitle(), qt("加载视频或音频文件"));
      EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
      EXPECT_EQ(dialog->nameFilters().size(), 1);
      EXPECT_TRUE(dialog->nameFilters().value(0).startsWith(qt("所有文件（*.*,*.*）")));
      // Cancelling must leave the box alone, which is why it was filled with a text no dialog
      // could produce.
      if (c.typed.isEmpty())
        dialog->reject();
      else
        choose(dialog, folder, c.typed);
    });
    click(图形按钮_打开);
    EXPECT_EQ(get_text(编辑框1, prop::content), c.expected);
  }
}

TEST_F(MainWindowTest, LocationButtonPutsTheChosenFolderWithASlashIntoTheOutputBox) {
  TempDir dir;
  const std::string folder = make_folder(dir, "输出 文件夹");
  struct Case {
    const char* what;
    std::string chosen;  // empty: the dialog is cancelled
    std::string expected;
  };
  // A slash is added just where one is lacking: the folder gains one, while the root stays "/" and
  // does not become "//".
  const Case cases[] = {
      {"a folder gets its slash", folder, folder + "/"},
      {"the root keeps its one slash", "/", "/"},
      {"cancelled", "", "/kept/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_text(编辑框5, prop::content, "/kept/");
    answer_next_modal([&](QWidget* modal) {
      QFileDialog* dialog = as_file_dialog(modal);
      if (dialog == nullptr) {
        modal->close();
        return;
      }
      // The blanks at the end belong to the expected title.
      EXPECT_EQ(dialog->windowTitle(), qt("打开文件夹             "));
      // The name box stays empty when a folder is chosen, so the dialog's current directory itself
      // is the answer.
      if (c.chosen.empty())
        dialog->reject();
      else
        choose(dialog, qt(c.chosen), QString());
    });
    click(图形按钮_打开2);
    EXPECT_EQ(get_text(编辑框5, prop::content), c.expected);
  }
}

TEST_F(MainWindowTest, DroppedTextGoesIntoTheFileBoxUnlessItEndsWithASlash) {
  struct Case {
    const char* what;
    std::string dropped;
    std::string expected;
  };
  // Only the last character counts. A list of files ends with a line break and is taken whole,
  // slashes inside and all; an empty text does not end with a slash either, so it replaces "kept"
  // and empties the box.
  const Case cases[] = {
      {"one file", "/media/视频/片段 一.mp4", "/media/视频/片段 一.mp4"},
      {"several files", "/media/a.mp4\r\n/media/b.mp4\r\n", "/media/a.mp4\r\n/media/b.mp4\r\n"},
      {"a folder comes without its slash", "/media/视频", "/media/视频"},
      {"the root", "/", "kept"},
      {"a text ending with a slash", "/media/视频/", "kept"},
      {"nothing", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_text(编辑框1, prop::content, "kept");
    // Called directly with the text; the way from a real drop to this text is covered by the next
    // test.
    on_files_dropped(c.dropped);
    EXPECT_EQ(get_text(编辑框1, prop::content), c.expected);
  }
}

// The created handler makes the whole window the drop target.
TEST_F(MainWindowTest, FilesDroppedOnTheWindowArriveInTheFileBox) {
  TempDir dir;
  const std::string a = make_file(dir, "a.mp4");
  const std::string b = make_file(dir, "音乐.mp3");
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(qt(a)), QUrl::fromLocalFile(qt(b))});
  // Both events are sent straight to the window, so the point needs only to lie inside it and no
  // control has to be under it.
  const QPoint at(100, 350);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // Cleared first, so that an accepted event can only be the window's doing.
  enter.setAccepted(false);
  QCoreApplication::sendEvent(window, &enter);
  ASSERT_TRUE(enter.isAccepted()) << "the window takes no files";
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &drop);
  // Each path is followed by its own line break, the last one too, in the order of the URLs.
  EXPECT_EQ(get_text(编辑框1, prop::content), a + "\r\n" + b + "\r\n");
}
