// The application object, the user-interface thread, exit routines and
// threads.
#include "runtime/fatal.h"
#include "runtime/gui/internal.h"
#include "runtime/program.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QThread>
#include <QTranslator>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace rt::gui {
namespace detail {

bool on_ui_thread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

namespace {

// Work for the user-interface thread waits here, under a lock of our own;
// Qt's queue only carries the wake-up. What one thread hands another is then
// ordered by a lock that every checker of this program can see.
struct UiQueue {
  std::mutex mutex;
  std::deque<std::function<void()>> work;
};

UiQueue& ui_queue() {
  // Never destroyed: job threads may post up to the process's end.
  static auto* queue = new UiQueue;
  return *queue;
}

// One wake-up per posted routine, so they run in the order they came.
void run_next_posted() {
  std::function<void()> next;
  {
    UiQueue& queue = ui_queue();
    std::lock_guard hold(queue.mutex);
    if (queue.work.empty())
      return;
    next = std::move(queue.work.front());
    queue.work.pop_front();
  }
  next();
}

// Receives the wake-ups. It never looks into the event it is handed: that
// was made on the posting thread, and only Qt's own queue orders it.
class Waker : public QObject {
public:
  bool event(QEvent*) override {
    run_next_posted();
    return true;
  }
};

// Made on the user-interface thread when the runtime starts, so that it
// lives there; never destroyed.
std::atomic<Waker*> waker{nullptr};

} // namespace

void make_waker() { waker.store(new Waker, std::memory_order_release); }

void post_to_ui(std::function<void()> routine) {
  // Made with the application, before any other thread exists.
  Waker* w = waker.load(std::memory_order_acquire);
  if (w == nullptr)
    return;
  {
    UiQueue& queue = ui_queue();
    std::lock_guard hold(queue.mutex);
    queue.work.push_back(std::move(routine));
  }
  QCoreApplication::postEvent(w, new QEvent(QEvent::User));
}

void run_on_ui(const std::function<void()>& routine) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || on_ui_thread()) {
    routine();
    return;
  }
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  post_to_ui([&] {
    routine();
    std::lock_guard hold(mutex);
    done = true;
    finished.notify_one();
  });
  std::unique_lock hold(mutex);
  finished.wait(hold, [&] { return done; });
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
  // The program reads no command line, and neither does Qt: it sees the
  // program's name alone, so "-platform" or "-qwindowtitle" change nothing.
  static int qt_argc = 1;
  static char* qt_argv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : const_cast<char*>("morvale"), nullptr};
  // Never destroyed: job threads may post to it up to the process's end.
  new QApplication(qt_argc, qt_argv);
  // One look on every desktop; Fusion also honours the templates' palettes.
  QApplication::setStyle(QStringLiteral("Fusion"));
  detail::make_waker();
  // The end comes when the last loaded window is destroyed, not when Qt
  // sees no visible window (a message box closing, say).
  QApplication::setQuitOnLastWindowClosed(false);
  // Qt's own dialogs and buttons speak the program's language, where Qt's
  // translations are installed.
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (translator->load(QStringLiteral("qtbase_zh_CN"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
  else
    delete translator;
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

std::thread::id start_thread(std::function<void()> routine) {
  if (!routine)
    return {};
  try {
    std::thread thread(std::move(routine));
    const std::thread::id id = thread.get_id();
    thread.detach();
    return id;
  } catch (const std::system_error&) {
    // A thread that cannot be made runs nothing and reports nothing.
    return {};
  }
}

} // namespace rt::gui
