// What a user must be able to trust, met through the window with real files
// and real faults: a cut's pieces come from the file and go to the folder
// that the boxes held when it started, whatever is typed, played or cut
// meanwhile, and its closing box stays above the window; a file typed and
// never played is cut by its own length; a cut into a full disk leaves no
// damaged piece and does not say "done"; the program ends at once however
// its waits nest; a player that played to its end leaves no zombie.
#include "e2e/session.h"

#include "support/media.h"
#include "support/program_folder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using test_support::eventually;
using test_support::Process;
using test_support::process;

const std::string kProgram = std::string(MORVALE_BIN_DIR) + "/morvale";

// Piece names as the X server and the file system hold them.
std::string piece(const std::string& base, const std::string& from, const std::string& to, int segment = 0) {
  return base + utf8(u8"（") + from + "-" + to + utf8(u8"）") + (segment > 0 ? "_" + std::to_string(segment) : "") +
         ".mkv";
}

class KeptWord : public Session {
protected:
  fs::path folder(const std::string& name) const {
    const fs::path path = dir_.path() / name;
    fs::create_directories(path);
    return path;
  }
  void set_folder(const fs::path& path) { replace_text(kFolderBox, path.string() + "/"); }

  // Every box of the title that comes within the time, in turn: its
  // picture once drawn, then closed.
  std::vector<Picture> answer_boxes(const std::string& title, std::size_t count) {
    std::vector<Picture> seen;
    while (seen.size() < count) {
      const std::string box = box_titled(title);
      if (box.empty())
        break;
      const Picture mapped = look_at(box);
      settles_in(box, {0, 0, mapped.width, mapped.height});
      seen.push_back(look_at(box));
      close_box(box, title);
    }
    return seen;
  }

  std::string x_id(const std::string& window) const {
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", std::stoul(window));
    return id;
  }
};

// Red and blue tell the pieces apart. The first job, of the red file into
// "out", still runs while the folder box is emptied, set to the root, the
// blue file is played, the folder and the count are changed and a second cut
// is started: the first job's pieces are all red and all in "out", the
// second's all blue and in "other".
TEST_F(KeptWord, AJobCutsWhatTheBoxesHeldWhenItStarted) {
  const fs::path red = dir_.path() / "red.mkv", blue = dir_.path() / "blue.mkv";
  ASSERT_NO_FATAL_FAILURE(test_support::make_colour_video(red, "red", 10));
  ASSERT_NO_FATAL_FAILURE(test_support::make_colour_video(blue, "blue", 10));
  // Cuts wait a while before they start; the probes, with the file as their
  // only input, run as they are.
  const fs::path programs = folder("program");
  const std::string program = test_support::program_folder(
      programs, true,
      "[ $# -eq 2 ] && exec '" MORVALE_FFMPEG "' \"$@\"\nsleep 2\nexec '" MORVALE_FFMPEG "' \"$@\"");
  const fs::path out = folder("out"), other = folder("other");
  ASSERT_NO_FATAL_FAILURE(start(program));

  ASSERT_NO_FATAL_FAILURE(play_typed(red));
  set_folder(out);
  replace_text(kCountBox, "2");
  click(window_, kCutButton);
  ASSERT_TRUE(eventually([&] { return !children_named("vornex.exe").empty(); }, kWindowWait)) << "no cut began";

  replace_text(kFolderBox, "");
  replace_text(kFolderBox, "/");
  ASSERT_NO_FATAL_FAILURE(play_typed(blue));
  set_folder(other);
  replace_text(kCountBox, "3");
  EXPECT_FALSE(children_named("vornex.exe").empty()) << "the first job ended before the boxes changed";
  click(window_, kCutButton);

  // Both closing boxes have no owner and leave the window usable, but stay
  // above it under a window manager.
  const std::string first_box = box_titled(kSegmentsDoneTitle);
  ASSERT_FALSE(first_box.empty()) << "no closing box";
  EXPECT_EQ(test_support::output_of("xprop -id " + first_box + " WM_TRANSIENT_FOR"),
            "WM_TRANSIENT_FOR(WINDOW): window id # " + x_id(window_));
  EXPECT_EQ(answer_boxes(kSegmentsDoneTitle, 2).size(), 2u);

  const std::set<std::string> reds = {piece("red", "00h00m00s", "00h00m05s", 1),
                                      piece("red", "00h00m05s", "00h00m10s", 2)};
  const std::set<std::string> blues = {piece("blue", "00h00m00s", "00h00m03.333333333333s", 1),
                                       piece("blue", "00h00m03.333333333333s", "00h00m06.666666666667s", 2),
                                       piece("blue", "00h00m06.666666666667s", "00h00m10s", 3)};
  EXPECT_EQ(names_in(out), reds);
  for (const std::string& name : reds)
    EXPECT_EQ(test_support::colour_of(out / name), "red") << name;
  EXPECT_EQ(names_in(other), blues);
  for (const std::string& name : blues)
    EXPECT_EQ(test_support::colour_of(other / name), "blue") << name;
  for (const std::string& name : names_in(programs))
    EXPECT_EQ(name.find(utf8(u8"（")), std::string::npos) << name << " went into the program's folder";
  for (const std::string& name : reds)
    EXPECT_FALSE(fs::exists(fs::path("/") / name)) << name << " went into the root";
}

// Typed after a 10 s file was played, a 30 s file never played: two
// segments of 15 s each, and no player was started for it.
TEST_F(KeptWord, ATypedFileNeverPlayedIsCutByItsOwnLength) {
  const fs::path played = dir_.path() / "short.mkv", typed = dir_.path() / "long.mkv";
  ASSERT_NO_FATAL_FAILURE(test_support::make_keyed_video(played, 10));
  ASSERT_NO_FATAL_FAILURE(test_support::make_keyed_video(typed, 30));
  const fs::path out = folder("out");
  ASSERT_NO_FATAL_FAILURE(start(kProgram));

  ASSERT_NO_FATAL_FAILURE(play_typed(played));
  const std::vector<int> players = children_named("quillan.exe");
  replace_text(kFileBox, typed.string());
  set_folder(out);
  replace_text(kCountBox, "2");
  click(window_, kCutButton);
  EXPECT_EQ(answer_boxes(kSegmentsDoneTitle, 1).size(), 1u);

  const std::string first = piece("long", "00h00m00s", "00h00m15s", 1);
  const std::string second = piece("long", "00h00m15s", "00h00m30s", 2);
  EXPECT_EQ(names_in(out), (std::set<std::string>{first, second}));
  EXPECT_NEAR(test_support::probed_seconds(out / first), 15, 0.1);
  EXPECT_NEAR(test_support::probed_seconds(out / second), 15, 0.1);
  EXPECT_EQ(children_named("quillan.exe"), players) << "a player was started for the typed file";
}

// A folder on a file system of 120 KB, too small for the pieces: the
// converter fills it and says so, yet may exit with 0. Whatever is left
// there plays to its end, and the closing box is not the one that a cut of
// the same file into a roomy folder shows: it names what is missing.
TEST_F(KeptWord, ACutIntoAFullDiskLeavesNoDamagedPieceAndSaysSo) {
  const fs::path full = folder("full");
  if (::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=120k") != 0)
    GTEST_SKIP() << "no small file system can be mounted here (" << std::strerror(errno) << ")";
  struct Unmount {
    fs::path at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{full};
  const fs::path source = dir_.path() / "film.mkv";
  ASSERT_NO_FATAL_FAILURE(test_support::make_media(
      source, {"-f", "lavfi", "-i", "testsrc=size=640x360:rate=25:duration=20", "-f", "lavfi", "-i",
               "sine=duration=20", "-c:v", "libx264", "-g", "25", "-c:a", "aac", "-shortest"}));
  ASSERT_NO_FATAL_FAILURE(start(kProgram));
  ASSERT_NO_FATAL_FAILURE(play_typed(source));
  replace_text(kCountBox, "2");

  set_folder(folder("roomy"));
  click(window_, kCutButton);
  const std::vector<Picture> done = answer_boxes(kSegmentsDoneTitle, 1);
  set_folder(full);
  click(window_, kCutButton);
  const std::vector<Picture> closing = answer_boxes(kSegmentsDoneTitle, 1);
  ASSERT_EQ(done.size(), 1u);
  ASSERT_EQ(closing.size(), 1u);
  EXPECT_TRUE(closing[0].width != done[0].width || closing[0].height != done[0].height ||
              closing[0].rgb != done[0].rgb)
      << "the done box after a cut into a full disk";

  for (const std::string& name : names_in(full)) {
    SCOPED_TRACE(name);
    const std::string path = shell_quoted((full / name).string());
    EXPECT_EQ(test_support::output_of("ffmpeg -v error -nostdin -i " + path + " -f null - 2>&1"), "");
    EXPECT_NEAR(test_support::probed_seconds(full / name), 10, 0.5);
  }
}

// A source that never answers, a named pipe nobody writes: PLAY's probe
// waits on it, and a second PLAY or the segment plan's probe nests another
// wait inside the first. Closed by Esc or ended by a signal, the program
// ends with 0 at once and leaves no converter and no player.
TEST_F(KeptWord, EndsAtOnceHoweverItsWaitsNest) {
  const fs::path never = dir_.path() / "never.mkv";
  ASSERT_EQ(::mkfifo(never.c_str(), 0600), 0);
  enum class Nested { second_play, segment_plan };
  struct Case {
    const char* what;
    Nested nested;
    int signal_number;  // 0: Esc
  };
  const Case cases[] = {
      {"PLAY twice, Esc", Nested::second_play, 0},
      {"PLAY twice, SIGTERM", Nested::second_play, SIGTERM},
      {"PLAY and a new count, Esc", Nested::segment_plan, 0},
      {"PLAY and a new count, SIGHUP", Nested::segment_plan, SIGHUP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(start(kProgram));
    replace_text(kFileBox, never.string());
    click(window_, kPlayButton);
    ASSERT_TRUE(eventually([&] { return children_named("vornex.exe").size() == 1; }, kWindowWait));
    if (c.nested == Nested::second_play)
      click(window_, kPlayButton);
    else
      replace_text(kCountBox, "3");
    ASSERT_TRUE(eventually([&] { return children_named("vornex.exe").size() == 2; }, kWindowWait))
        << "no second wait began";
    const std::vector<Process> started = children();

    if (c.signal_number == 0)
      press_keys(window_, "Escape");
    else
      ::kill(program_.pid(), c.signal_number);
    EXPECT_TRUE(program_.wait_for_end(5000)) << "the program did not end";
    EXPECT_EQ(program_.exit_code(), 0);
    for (const Process& child : started)
      EXPECT_TRUE(eventually([&] { return process(child.pid).name != child.name; }, 5000))
          << child.name << " " << child.pid << " left running";
    TearDown();
  }
}

// mplayer ends by itself at the end of a file; nobody waits for it then, yet
// it must not stay behind as a zombie until the next PLAY.
TEST_F(KeptWord, APlayerThatPlayedToItsEndLeavesNoZombie) {
  const fs::path video = dir_.path() / "short.mkv";
  ASSERT_NO_FATAL_FAILURE(test_support::make_keyed_video(video, 1));
  ASSERT_NO_FATAL_FAILURE(start(kProgram));
  ASSERT_NO_FATAL_FAILURE(play_typed(video));
  const std::vector<int> players = children_named("quillan.exe");
  ASSERT_EQ(players.size(), 1u);
  EXPECT_TRUE(eventually([&] { return process(players[0]).pid == 0; }, kWindowWait))
      << "the player is still there, in state " << process(players[0]).state;
}

} // namespace
