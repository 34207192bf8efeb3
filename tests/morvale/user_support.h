#pragma once
// A user at the real main window: a path typed into the file box and PLAY;
// the mode, the count and the times set and START CUT clicked, every box
// that comes answered with OK; and what the user then sees.
#include "gui_support.h"
#include "job_support.h"

#include "morvale/globals.h"
#include "morvale/player_link.h"
#include "morvale/windows.h"
#include "runtime/gui/gui.h"
#include "runtime/text.h"
#include "support/media.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace test_support {

// PLAY on a path typed into the file box.
inline void play_path(const std::string& path) {
  rt::gui::set_text(编辑框1, rt::gui::prop::content, path);
  play_file();
}

// The player a PLAY started ended, so that none outlives its test.
inline void end_player() {
  g_player_process.terminate();
  g_player_process.wait_for_end(5000);
  g_player_process = rt::Child{};
}

enum class Mode { segments, clip };

// What the user gives START CUT besides the file and the folder.
struct CutInput {
  Mode mode = Mode::segments;
  std::string count = "2";
  std::string start, end;
};

inline CutInput segments(const std::string& count) { return {Mode::segments, count, "", ""}; }
inline CutInput clip(const std::string& start, const std::string& end) { return {Mode::clip, "2", start, end}; }

// The main window, a test folder with an empty output folder "out" in it,
// the real programs' names; the player ended afterwards.
class UserTest : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    record_program_names();
    std::filesystem::create_directory(out());
  }
  void TearDown() override {
    end_player();
    record_program_names();
    g_duration = 0;
    g_duration_path.clear();
    g_facts_path.clear();
    MainWindowTest::TearDown();
  }

  std::filesystem::path out() const { return dir.path() / "out"; }
  std::string text_of(const std::filesystem::path& path) const { return rt::from_utf8(path.string()); }
  std::string in_dir(const std::string& name_cp936) const { return text_of(dir.path()) + "/" + name_cp936; }

  // PLAY on a typed path; what the facts box and the duration label show.
  struct Loaded {
    std::string facts, duration;
  };
  Loaded play(const std::string& path) {
    play_path(path);
    return {rt::gui::get_text(编辑框6, rt::gui::prop::content),
            rt::gui::get_text(标签_进行时间, rt::gui::prop::content)};
  }

  // The folder, the mode, the count and the times set as the user sets them.
  void set_inputs(const std::string& folder, const CutInput& input) {
    namespace prop = rt::gui::prop;
    rt::gui::set_text(编辑框5, prop::content, folder);
    rt::gui::set_int(input.mode == Mode::segments ? 单选框_分段 : 单选框_分割, prop::checked, 1);
    rt::gui::set_text(编辑框_分, prop::content, input.count);
    rt::gui::set_text(编辑框_开始时间, prop::content, input.start);
    rt::gui::set_text(编辑框_结束时间, prop::content, input.end);
  }

  // The inputs set, then START CUT clicked.
  std::vector<Box> cut(const std::string& folder, const CutInput& input, int clicks = 1) {
    set_inputs(folder, input);
    return click_cut_and_answer(clicks);
  }

  // The files in the folder are these, each as long as given.
  void expect_written(const std::filesystem::path& folder, const std::map<std::string, double>& written) {
    std::set<std::string> names;
    for (const auto& [name, seconds] : written) {
      names.insert(name);
      EXPECT_NEAR(probed_seconds(folder / rt::to_utf8(name)), seconds, 0.1) << rt::to_utf8(name);
    }
    EXPECT_EQ(names_in(folder), names);
  }

  void empty_out() {
    std::filesystem::remove_all(out());
    std::filesystem::create_directory(out());
  }

  TempDir dir;
};

} // namespace test_support
