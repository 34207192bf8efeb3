// The program's side of the binding, against the real library placed beside
// this test program as it lies beside the program.
#include "morvale/tolvex_binding.h"
#include "runtime/program.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QTimer>

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Whether the library is still loaded, without taking a reference.
bool library_loaded() {
  void* handle = ::dlopen((rt::program_folder() + "/libtolvex.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr)
    return false;
  ::dlclose(handle);
  return true;
}

} // namespace

// One test: the library's references are this process's state, and the last
// step takes them all back.
TEST(TolvexBindingTest, EntryPointsBindOnFirstUseServeThreadsAndAreReleasedAtTheEnd) {
  EXPECT_FALSE(library_loaded()) << "nothing is bound before the first call";

  EXPECT_EQ(mirelo(83.45), "00:01:23.45");
  EXPECT_TRUE(library_loaded());
  EXPECT_EQ(tmie_mirelo(83.45), "00h01m23.45s");
  EXPECT_DOUBLE_EQ(texe_S("00:01:23.45"), 83.45);
  EXPECT_DOUBLE_EQ(texe_S(""), 0.0);
  // No converter report for a file that is not there: an empty duration.
  EXPECT_EQ(time_seu("/nowhere/a.mp4", MORVALE_BIN_DIR), "");

  // The library frees each returned text at the next call of the same entry
  // point, whichever thread makes it; every copy must still come out whole.
  const double seconds[] = {1.5, 61.25, 3599.75, 7322.125};
  std::vector<std::string> clock, stamp;
  for (double s : seconds) {
    clock.push_back(mirelo(s));
    stamp.push_back(tmie_mirelo(s));
  }
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < std::size(seconds); ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        if (mirelo(seconds[t]) != clock[t] || tmie_mirelo(seconds[t]) != stamp[t] ||
            texe_S(clock[t]) != seconds[t])
          ++wrong;
      }
    });
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(wrong, 0);

  release_library_bindings();
  EXPECT_FALSE(library_loaded()) << "a reference of an entry point was kept";
}

// A probe dispatches window messages while it waits; a handler that asks
// for a duration again on the same thread must get through, not wait for
// the call it is nested in.
TEST(TolvexBindingTest, ProbeCalledAgainFromAMessageHandledDuringAProbe) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  test_support::TempDir outer, inner;
  test_support::write_script(outer.path() / "vornex.exe", "printf 'Duration: outer, '; sleep 30");
  test_support::write_script(inner.path() / "vornex.exe", "printf 'Duration: inner, '");
  std::string nested;
  QTimer::singleShot(300, [&] { nested = time_seu("b.mp4", inner.str()); });
  EXPECT_EQ(time_seu("a.mp4", outer.str()), " outer");
  EXPECT_EQ(nested, " inner");
  release_library_bindings();
}
