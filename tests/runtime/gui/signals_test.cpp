// SIGTERM, SIGINT and SIGHUP sent to the process end the message loop as the
// user's closing of everything would: boxes and dialogs first, then the
// windows, each window's destroyed event in its turn.
#include "support.h"
#include "support/death_test.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <unistd.h>

namespace {

using namespace rt::gui;
using gui_test::settle;

constexpr int kOwner = 701;
constexpr int kOther = 702;
constexpr int kOwned = 703;

std::vector<std::string> log;
void owner_destroyed() { log.push_back("owner"); }
void other_destroyed() { log.push_back("other"); }
void owned_destroyed() { log.push_back("owned"); }

WindowTemplate window(int id, Handler destroyed) {
  WindowTemplate w;
  w.id = id;
  w.width = 200;
  w.height = 100;
  w.on_destroyed = destroyed;
  return w;
}

// From another thread, as a signal from outside may reach any thread.
void send(int signal_number) {
  std::thread([signal_number] { ::kill(::getpid(), signal_number); }).join();
}

// Sends the signal from the event loop: once a modal widget of the class is
// up, or, with none, as soon as the loop runs.
void send_from_loop(int signal_number, const char* modal_class) {
  if (modal_class == nullptr) {
    QTimer::singleShot(0, [signal_number] { send(signal_number); });
    return;
  }
  gui_test::when_modal([signal_number, modal_class](QWidget* modal) {
    if (!modal->inherits(modal_class))
      return false;
    send(signal_number);
    return true;
  });
}

TEST(Signals, EachClosesEveryBoxDialogAndWindowSoTheMessageLoopEnds) {
  close_windows_on_signals();
  struct Open {
    const char* name;
    const char* modal_class;  // what is up when the signal comes; nullptr: only the windows
    std::function<void()> open;
    std::vector<std::string> destroyed;
  };
  bool returned = false;
  const Open opens[] = {
      {"the windows alone", nullptr, [] {}, {"owner", "other"}},
      {"an owned modal window", "QWidget",
       [&] { returned = load_window(window(kOwned, owned_destroyed), true, kOwner); },
       {"owned", "owner", "other"}},
      {"a message box", "QMessageBox",
       [&] {
         message_box("请添加文件         ");
         returned = true;
       },
       {"owner", "other"}},
      {"the open-file dialog", "QFileDialog",
       [&] { returned = open_file_dialog({"加载视频或音频文件", "", false, true}).empty(); },
       {"owner", "other"}},
  };
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    for (const Open& open : opens) {
      SCOPED_TRACE(std::string(strsignal(signal_number)) + ", " + open.name);
      log.clear();
      returned = open.modal_class == nullptr;
      ASSERT_TRUE(load_window(window(kOwner, owner_destroyed)));
      ASSERT_TRUE(load_window(window(kOther, other_destroyed)));
      QTimer::singleShot(0, open.open);
      send_from_loop(signal_number, open.modal_class);
      // A rescue, should the signal leave something open.
      bool rescued = false;
      QTimer rescue;
      rescue.setSingleShot(true);
      QObject::connect(&rescue, &QTimer::timeout, [&rescued] {
        rescued = true;
        for (QWidget* top : QApplication::topLevelWidgets())
          top->close();
        for (int id : {kOwned, kOwner, kOther})
          destroy_window(id);
      });
      rescue.start(20000);
      run_message_loop();
      rescue.stop();
      settle();
      EXPECT_FALSE(rescued) << "the message loop did not end by the signal";
      EXPECT_EQ(log, open.destroyed);
      EXPECT_TRUE(returned) << "what was open returned to its caller";
      for (int id : {kOwned, kOwner, kOther})
        EXPECT_FALSE(window_loaded(id)) << id;
      EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
  }
}

using SignalsDeathTest = test_support::ThreadsafeDeathTest;

// Started under nohup, the program outlives its terminal.
TEST_F(SignalsDeathTest, OneIgnoredAtTheStartStaysIgnored) {
  EXPECT_EXIT(
      {
        std::signal(SIGHUP, SIG_IGN);
        close_windows_on_signals();
        load_window(window(kOwner, nullptr));
        ::kill(::getpid(), SIGHUP);
        settle();
        const bool loaded = window_loaded(kOwner);
        // And the others are caught all the same.
        send_from_loop(SIGTERM, nullptr);
        run_message_loop();
        ::_exit(loaded && !window_loaded(kOwner) ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

} // namespace
