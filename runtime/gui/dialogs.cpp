// Message boxes, the fatal error box, and the file and folder dialogs.
#include "runtime/gui/internal.h"
#include "runtime/text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWindow>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace rt::gui {
namespace detail {
namespace {

QMessageBox* make_box(QMessageBox::Icon icon, std::string_view text, std::string_view caption,
                      QWidget* owner = nullptr) {
  // The system's line ends are CR LF; Qt breaks lines at LF alone.
  QString shown = qt_text(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  auto* box = new QMessageBox(icon, qt_text(caption), shown, QMessageBox::Ok, owner);
  box->setTextFormat(Qt::PlainText);
  return box;
}

// An owner keeps the box above it at the window system.
void show_modal(QMessageBox::Icon icon, std::string_view text, std::string_view caption,
                QWidget* owner = nullptr) {
  // The owner's end takes its boxes with it.
  QPointer<QMessageBox> box(make_box(icon, text, caption, owner));
  box->setWindowModality(Qt::ApplicationModal);
  box->exec();
  delete box.data();
}

// A box asked for by another thread: shown on the user-interface thread
// without blocking its windows, while the asking thread waits for its close.
void show_for_other_thread(QMessageBox::Icon icon, std::string text, std::string caption) {
  struct Closed {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    void mark() {
      std::lock_guard lock(mutex);
      done = true;
      cv.notify_all();
    }
  };
  auto closed = std::make_shared<Closed>();
  post_to_ui([icon, text = std::move(text), caption = std::move(caption), closed] {
    QMessageBox* box = make_box(icon, text, caption);
    box->setWindowModality(Qt::NonModal);
    // No owner, so the windows stay usable; transient for the program's
    // window all the same, so that a click on it does not bury the box.
    if (QWidget* above = first_program_window(); above != nullptr && above->windowHandle() != nullptr) {
      box->winId();
      box->windowHandle()->setTransientParent(above->windowHandle());
    }
    QObject::connect(box, &QDialog::finished, box, [box, closed] {
      closed->mark();
      box->deleteLater();
    });
    box->show();
  });
  std::unique_lock lock(closed->mutex);
  closed->cv.wait(lock, [&] { return closed->done; });
}

std::vector<std::string> chosen_paths(const QFileDialog& dialog) {
  std::vector<std::string> paths;
  for (const QString& path : dialog.selectedFiles())
    paths.push_back(system_text(path));
  return paths;
}

// Splits at a one-byte separator, stepping over two-byte characters, whose
// second byte may have the separator's value.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (is_lead_byte(text[i])) {
      ++i;
    } else if (text[i] == separator) {
      parts.push_back(text.substr(begin, i - begin));
      begin = i + 1;
    }
  }
  parts.push_back(text.substr(begin));
  return parts;
}

} // namespace

QStringList name_filters(std::string_view filter) {
  QStringList filters;
  if (filter.empty())
    return filters;
  const std::vector<std::string_view> parts = split(filter, '|');
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (std::string_view pattern : split(parts[i + 1], ';')) {
      QString qt_pattern = qt_text(trim(pattern));
      // "*.*" stands for every file, names without a dot included; to Qt it
      // would ask for a dot, so it becomes "*".
      if (qt_pattern == QStringLiteral("*.*"))
        qt_pattern = QStringLiteral("*");
      if (!qt_pattern.isEmpty() && !patterns.contains(qt_pattern))
        patterns.push_back(qt_pattern);
    }
    if (patterns.isEmpty())
      continue;
    const QString name = qt_text(parts[i]);
    const QString list = patterns.join(u' ');
    filters.push_back(name.isEmpty() ? list : name + QStringLiteral(" (") + list + u')');
  }
  return filters;
}

bool show_fatal_box(const std::string& text) {
  if (QCoreApplication::instance() == nullptr)
    return false;
  if (on_ui_thread())
    show_modal(QMessageBox::Critical, text, "错误");
  else
    show_for_other_thread(QMessageBox::Critical, text, "错误");
  return true;
}

} // namespace detail

using namespace detail;

void message_box(std::string_view text, std::string_view caption) {
  if (QCoreApplication::instance() == nullptr)
    return;
  if (on_ui_thread())
    show_modal(QMessageBox::NoIcon, text, caption, active_program_window());
  else
    show_for_other_thread(QMessageBox::NoIcon, std::string(text), std::string(caption));
}

std::vector<std::string> open_file_dialog(const OpenFileOptions& options) {
  std::vector<std::string> paths;
  run_on_ui([&] {
    // Qt's own dialog: the same on every desktop, and it leaves the current
    // directory alone.
    QFileDialog dialog(nullptr, qt_text(options.title), QDir::currentPath());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (options.multiple)
      dialog.setFileMode(QFileDialog::ExistingFiles);
    else
      dialog.setFileMode(options.must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QStringList filters = name_filters(options.filter);
    if (!filters.isEmpty())
      dialog.setNameFilters(filters);
    if (dialog.exec() == QDialog::Accepted)
      paths = chosen_paths(dialog);
  });
  return paths;
}

std::string browse_for_folder(std::string_view title) {
  std::string folder;
  run_on_ui([&] {
    QFileDialog dialog(nullptr, qt_text(title), QDir::currentPath());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    if (dialog.exec() != QDialog::Accepted)
      return;
    QString path = dialog.selectedFiles().value(0);
    while (path.size() > 1 && path.endsWith(u'/'))
      path.chop(1);
    folder = system_text(path);
  });
  return folder;
}

} // namespace rt::gui
