// The application object, the user-interface thread, exit routines and
// threads.
#include "runtime/fatal.h"
#include "runtime/gui/internal.h"
#include "runtime/program.h"

#include <QApplication>
#include <QThread>

#include <mutex>
#include <system_error>
#include <thread>

namespace rt::gui {
namespace detail {

bool on_ui_thread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

void post_to_ui(std::function<void()> routine) {
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, std::move(routine), Qt::QueuedConnection);
}

void run_on_ui(const std::function<void()>& routine) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || on_ui_thread())
    routine();
  else
    QMetaObject::invokeMethod(app, routine, Qt::BlockingQueuedConnection);
}

} // namespace detail

namespace {

struct ExitRoutines {
  std::mutex mutex;
  std::vector<Handler> routines;
  bool ran = false;
};

ExitRoutines& exit_routines() {
  static auto* routines = new ExitRoutines;
  return *routines;
}

} // namespace

void init(int& argc, char** argv) {
  if (QCoreApplication::instance() != nullptr)
    return;
  // Never destroyed: job threads may post to it up to the process's end.
  new QApplication(argc, argv);
  // One look on every desktop; Fusion also honours the templates' palettes.
  QApplication::setStyle(QStringLiteral("Fusion"));
  // The end comes when the last loaded window is destroyed, not when Qt
  // sees no visible window (a message box closing, say).
  QApplication::setQuitOnLastWindowClosed(false);
  enter_program_folder();
  set_fatal_box_shower(&detail::show_fatal_box);
}

void register_exit_routine(Handler routine) {
  if (routine == nullptr)
    return;
  ExitRoutines& list = exit_routines();
  std::lock_guard lock(list.mutex);
  for (Handler known : list.routines)
    if (known == routine)
      return;
  list.routines.push_back(routine);
}

void run_exit_routines() {
  ExitRoutines& list = exit_routines();
  std::vector<Handler> routines;
  {
    std::lock_guard lock(list.mutex);
    if (list.ran)
      return;
    list.ran = true;
    routines = list.routines;
  }
  for (Handler routine : routines)
    routine();
}

std::thread::id start_thread(Handler routine) {
  if (routine == nullptr)
    return {};
  try {
    std::thread thread(routine);
    const std::thread::id id = thread.get_id();
    thread.detach();
    return id;
  } catch (const std::system_error&) {
    // A thread that cannot be made runs nothing and reports nothing.
    return {};
  }
}

} // namespace rt::gui
