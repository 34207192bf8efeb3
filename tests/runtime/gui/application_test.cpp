// Exit routines and threads.
#include "support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace rt::gui;

std::vector<int> order;
void first() { order.push_back(1); }
void second() { order.push_back(2); }

TEST(ExitRoutines, RunInRegistrationOrderEachOnceAndOnlyOnce) {
  register_exit_routine(first);
  register_exit_routine(second);
  register_exit_routine(first);
  run_exit_routines();
  // The second run finds nothing left to call: order still holds {1, 2}, so the repeated first was
  // neither queued twice nor moved behind second.
  run_exit_routines();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

std::atomic<bool> ran{false};
std::atomic<bool> ran_on_ui{true};
void job() {
  // Stored before ran, so a thread that sees ran true also reads the final answer.
  ran_on_ui = detail::on_ui_thread();
  ran = true;
}

TEST(StartThread, RunsTheRoutineOnAThreadOfItsOwn) {
  EXPECT_TRUE(detail::on_ui_thread());
  start_thread(job);
  EXPECT_TRUE(gui_test::wait_for([] { return ran.load(); }));
  EXPECT_FALSE(ran_on_ui);
}

} // namespace
