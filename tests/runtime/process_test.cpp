/*
 * Runs real child processes and pipes to pin down how the rt process layer behaves: how arguments,
 * folders and descriptors reach a child, how its end is seen, which children a search by name may
 * end, and what the pipe calls answer at their edges. Most tests write a shell script or copy
 * sleep into a TempDir, start it through rt::Child::start and compare what comes back. The usual
 * path is run(), which hands the child a pipe, reads it to the end and then collects the exit
 * code. Names and script bodies are held in code page 936 and turned to UTF-8 where they touch the
 * disk. Long sleepers go into Children, which ends them whatever the test asserts.
 */
#include "runtime/process.h"

#include "runtime/text.h"
#include "support/stranger.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

// The system names files in code page 936; the disk holds UTF-8.
fs::path disk(const std::string& path) { return fs::path(rt::to_utf8(path)); }

// The way back from disk(), so that a folder's path can be joined with literals and handed to a
// ChildSpec.
std::string cp936(const fs::path& path) { return rt::from_utf8(path.string()); }

// The body is converted along with the path, so Chinese text that a script echoes leaves the child
// as UTF-8 and run() turns it back before the comparison. The returned path stays in code page
// 936.
std::string script(const TempDir& dir, const std::string& name, std::string_view body) {
  const std::string path = cp936(dir.path()) + "/" + name;
  test_support::write_script(disk(path), rt::to_utf8(body));
  return path;
}

// A copy of sleep under another name, so the process itself bears the name.
std::string sleeper(const TempDir& dir, const std::string& name) {
  const std::string path = cp936(dir.path()) + "/" + name;
  test_support::copy_sleep(disk(path));
  return path;
}

// Everything until the end of the pipe. Bounded, so a leaked write end fails
// the test instead of hanging it.
std::string read_all(int fd) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    // The limit holds for each wait, not for the whole read, so a child that keeps writing may
    // take longer than ten seconds in total.
    if (!rt::wait_readable(fd, 10000)) {
      ADD_FAILURE() << "the pipe never reached its end";
      break;
    }
    const long n = rt::read_some(fd, buffer, sizeof buffer);
    // 0 is the end of the pipe, reached once the last write end is closed, and a negative value is
    // an error. Either way the bytes read so far are returned.
    if (n <= 0)
      break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

struct Outcome {
  std::string output;  // stdout and stderr, decoded to code page 936
  int exit_code = -1;
};

// Taken by value because io.out and io.err are overwritten here; io.in is passed on as the caller
// set it.
Outcome run(rt::ChildSpec launch) {
  rt::Pipe out = rt::make_pipe();
  launch.io.out = out.write.get();
  launch.io.err = out.write.get();
  const rt::Child child = rt::Child::start(launch);
  // Our own write end must go before the read: while it is open the pipe still has a writer and
  // read_all would run into its limit. The child holds its own copies.
  out.write.reset();
  if (!child.valid()) {
    ADD_FAILURE() << "did not start: " << rt::to_utf8(launch.program);
    return {};
  }
  Outcome result;
  result.output = rt::from_utf8(read_all(out.read.get()));
  // Waited for only after the pipe is drained. The other way round, a child that fills the pipe
  // would block in its write while we wait for it to end.
  EXPECT_TRUE(child.wait_for_end(10000));
  result.exit_code = child.exit_code();
  return result;
}

// Children that must not outlive the test, whatever it asserts.
struct Children {
  std::vector<rt::Child> list;
  // Also runs when an ASSERT_ leaves the test early. terminate() just answers false for a child
  // that has ended or never started, so entries need no removal.
  ~Children() {
    for (const rt::Child& child : list) {
      child.terminate();
      child.wait_for_end(10000);
    }
  }
  rt::Child add(const rt::Child& child) {
    list.push_back(child);
    return child;
  }
};

// Gives the state letter of a process, and its parent on request. 0 means that its stat file could
// not be read, which callers take as the process being gone; the parent is then left untouched.
char process_state(pid_t pid, pid_t* parent = nullptr) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The name in parentheses may itself hold blanks and brackets, so the fields are counted from
  // the last one. "42 (a) b) S 7" is cut to " S 7", which gives state S and parent 7.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos)
    return 0;
  std::istringstream fields(stat.substr(close + 1));
  char state = 0;
  pid_t ppid = 0;
  fields >> state >> ppid;
  if (parent)
    *parent = ppid;
  return state;
}

// The parent is checked too, because the number of a reaped child can be given to an unrelated
// process.
bool is_our_zombie(pid_t pid) {
  pid_t parent = 0;
  return process_state(pid, &parent) == 'Z' && parent == ::getpid();
}

// Builds the text that readlink gives for a pipe under /proc/<pid>/fd. Both ends of a pipe share
// one inode, so the read end held here also names the write end in the child. "?" equals no such
// link, so a failed fstat shows up as a mismatch.
std::string pipe_link(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0)
    return "?";
  return "pipe:[" + std::to_string(st.st_ino) + "]";
}

// Probes the running kernel with our own pid, since the constant in the headers only tells that
// the call was known at build time.
bool pidfd_supported() {
#ifdef SYS_pidfd_open
  const int fd = static_cast<int>(::syscall(SYS_pidfd_open, ::getpid(), 0));
  if (fd < 0)
    return false;
  ::close(fd);
  return true;
#else
  return false;
#endif
}

TEST(ChildTest, ArgumentsArriveUnchangedAndSeparate) {
  TempDir dir;
  // Prints the count and then one argument per line, so an argument that was split, joined or lost
  // shifts the lines. printf with a fixed format leaves "-i" and backslashes alone, which echo
  // might not.
  const std::string echo =
      script(dir, "args.sh", R"(printf '%s\n' "$#"; for a in "$@"; do printf '%s\n' "$a"; done)");
  // Many of these hold characters that a shell would split, expand or run. They arrive unchanged
  // only if no shell parses them on the way to the program.
  const std::vector<std::vector<std::string>> rows = {
      {},
      {""},
      {"two words", "say \"hi\"", "-i", "--", ""},
      {"中文 路径.mp4", "全角　空格", "a'b", "back\\slash", "$HOME", "*", "a;b|c&d>e", "`id`"},
      {"  leading and trailing  ", "\t"},
  };
  for (const std::vector<std::string>& args : rows) {
    // A single empty argument gives "1\n\n", no argument at all gives "0\n", so the two cannot be
    // confused.
    std::string expected = std::to_string(args.size()) + "\n";
    for (const std::string& arg : args)
      expected += arg + "\n";
    SCOPED_TRACE(rt::to_utf8(expected));
    const Outcome result = run({echo, args, "", {}});
    EXPECT_EQ(result.output, expected);
    EXPECT_EQ(result.exit_code, 0);
  }
}

TEST(ChildTest, ProgramPathAndFolderMayHoldBlanksAndChinese) {
  TempDir dir;
  // pwd -P prints the folder with links resolved, so the root is resolved as well; otherwise a
  // temporary folder reached through a link would not compare equal.
  const std::string root = cp936(fs::canonical(dir.path()));
  for (const char* folder : {"plain", "目录 一", "工作 目录"})
    fs::create_directory(disk(root + "/" + folder));
  struct Row {
    std::string program;
    std::string cwd;
  };
  const std::vector<Row> rows = {
      {root + "/plain/pwd.sh", root + "/工作 目录"},
      {root + "/目录 一/程序 甲.sh", root + "/plain"},
      {root + "/目录 一/程序 乙.sh", root + "/目录 一"},
      {root + "/目录 一/程序 丙.sh", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(rt::to_utf8(row.program + " in " + row.cwd));
    test_support::write_script(disk(row.program), "pwd -P");
    // With an empty folder in the spec the child starts in ours.
    const std::string expected = row.cwd.empty() ? cp936(fs::current_path()) : row.cwd;
    const Outcome result = run({row.program, {}, row.cwd, {}});
    EXPECT_EQ(result.output, expected + "\n");
  }
}

TEST(ChildTest, RelativeProgramIsFoundFromOurFolderNotTheChilds) {
  TempDir dir;
  const fs::path ours = fs::current_path();
  fs::create_directory(dir.path() / "bin");
  fs::create_directory(dir.path() / "work");
  // Only this script is reached from our folder. The two wrong ones lie where the search would end
  // if the path were resolved after the change into work, by its bare name or with bin in front.
  test_support::write_script(dir.path() / "bin" / "who.sh", "echo right");
  test_support::write_script(dir.path() / "work" / "who.sh", "echo wrong");
  fs::create_directory(dir.path() / "work" / "bin");
  test_support::write_script(dir.path() / "work" / "bin" / "who.sh", "echo wrong");
  fs::current_path(dir.path());
  const Outcome result = run({"bin/who.sh", {}, cp936(dir.path() / "work"), {}});
  // The current folder belongs to the whole process, so it is put back before the result is
  // checked.
  fs::current_path(ours);
  EXPECT_EQ(result.output, "right\n");
}

TEST(ChildTest, OutputAndErrorShareOnePipeInOrder) {
  TempDir dir;
  // Bytes leave a pipe in the order they were written, so "err" has to stand between the two lines
  // of standard output. With one pipe per stream that order would be lost.
  const std::string talk = script(dir, "talk.sh", "echo out; echo err >&2; echo 输出");
  EXPECT_EQ(run({talk, {}, "", {}}).output, "out\nerr\n输出\n");
}

TEST(ChildTest, StandardDescriptorsAreTheOnesHandedOver) {
  TempDir dir;
  // Each readlink inherits the shell's descriptors, so its own /proc/self/fd shows what the script
  // was handed. The closing cat copies the input through and ends when the input does.
  const std::string show = script(dir, "fds.sh",
                                  "readlink /proc/self/fd/0; readlink /proc/self/fd/1; "
                                  "readlink /proc/self/fd/2; cat");
  struct Row {
    const char* name;
    bool input_pipe;
    bool error_null;
    bool on_our_standard_fds;  // the handed descriptors are our own 0 and 1, crossed
  };
  const Row rows[] = {
      {"input from the null device", false, false, false},
      {"input pipe, error to the null device", true, true, false},
      {"handed descriptors are 1 and 0", true, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    rt::Pipe in = rt::make_pipe();
    rt::Pipe out = rt::make_pipe();
    // -1 asks for the null device, which the expected links below confirm.
    rt::ChildIo io{row.input_pipe ? in.read.get() : -1, out.write.get(),
                   row.error_null ? -1 : out.write.get()};
    rt::Child child;
    // The child needs at 0 what we hold at 1, and at 1 what we hold at 0. Copying one straight
    // over the other would destroy the second before it was used, so this row fails unless the
    // start keeps a spare copy.
    if (row.on_our_standard_fds) {
      // Both are put back right after the start. Until then our standard output is the read end of
      // a pipe, so nothing may be printed in between.
      const int saved_in = ::dup(0);
      const int saved_out = ::dup(1);
      ::dup2(out.write.get(), 0);
      ::dup2(in.read.get(), 1);
      io = {1, 0, 0};
      child = rt::Child::start({show, {}, "", io});
      // Our own standard input may have been closed to begin with.
      if (saved_in >= 0)
        ::dup2(saved_in, 0), ::close(saved_in);
      else
        ::close(0);
      ::dup2(saved_out, 1);
      ::close(saved_out);
    } else {
      child = rt::Child::start({show, {}, "", io});
    }
    ASSERT_TRUE(child.valid());
    out.write.reset();
    if (row.input_pipe) {
      EXPECT_EQ(rt::write_nonblocking(in.write.get(), "typed\n"), 6);
    }
    // cat sees the end of its input only when no write end is left. Were this one kept open, the
    // script would not end and neither would its output.
    in.write.reset();

    const std::string expected = (row.input_pipe ? pipe_link(in.read.get()) : "/dev/null") + "\n" +
                                 pipe_link(out.read.get()) + "\n" +
                                 (row.error_null ? "/dev/null" : pipe_link(out.read.get())) + "\n" +
                                 (row.input_pipe ? "typed\n" : "");
    EXPECT_EQ(read_all(out.read.get()), expected);
    EXPECT_TRUE(child.wait_for_end(10000));
    EXPECT_EQ(child.exit_code(), 0);
  }
}

TEST(ChildTest, ChildGetsNoOtherDescriptorOfOurs) {
  // Made before the start, so both ends are open at that moment and would reach the child if the
  // start did not keep them out.
  rt::Pipe unrelated = rt::make_pipe();
  rt::Pipe out = rt::make_pipe();
  Children children;
  const rt::Child child =
      children.add(rt::Child::start({"/bin/sleep", {"30"}, "", {-1, out.write.get(), -1}}));
  ASSERT_TRUE(child.valid());

  // sleep opens files of its own while it starts (locale data); an
  // inherited descriptor would stay.
  const fs::path fds = "/proc/" + std::to_string(child.pid()) + "/fd";
  std::set<std::string> open;
  // At most 500 looks, 10 ms apart, so about five seconds. The set from the last look is the one
  // compared below.
  for (int attempt = 0; attempt < 500; ++attempt) {
    open.clear();
    for (const fs::directory_entry& entry : fs::directory_iterator(fds))
      open.insert(entry.path().filename().string());
    if (open == std::set<std::string>{"0", "1", "2"})
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(open, (std::set<std::string>{"0", "1", "2"}));

  // Were the write end inherited, the pipe would not end while the child runs.
  unrelated.write.reset();
  ASSERT_TRUE(rt::wait_readable(unrelated.read.get(), 10000));
  char byte;
  EXPECT_EQ(rt::read_some(unrelated.read.get(), &byte, 1), 0);
  // The child still runs, so the end of the pipe seen above cannot come from its exit closing an
  // inherited descriptor.
  EXPECT_TRUE(child.running());
}

TEST(ChildTest, ProgramThatCannotStartGivesInvalidChild) {
  TempDir dir;
  const std::string plain_file = cp936(dir.path()) + "/数据.txt";
  test_support::write_file(disk(plain_file), "#!/bin/sh\necho no\n");
  // The content is a proper script, so only the missing execute permission stands in the way of a
  // start.
  fs::permissions(disk(plain_file), fs::perms::owner_read | fs::perms::owner_write);
  const std::string runnable = script(dir, "ok.sh", "exit 0");
  rt::Pipe closed = rt::make_pipe();
  // The number is kept after the descriptor is closed. It names nothing until some later open is
  // given it again.
  const int closed_fd = closed.write.get();
  closed.write.reset();

  struct Row {
    const char* name;
    rt::ChildSpec launch;
  };
  const Row rows[] = {
      // First, before its number can be given to another descriptor.
      {"closed descriptor handed over", {runnable, {}, "", {closed_fd, -1, -1}}},
      {"missing program", {cp936(dir.path()) + "/缺少.exe", {}, "", {}}},
      {"empty program path", {"", {}, "", {}}},
      {"not executable", {plain_file, {}, "", {}}},
      {"a folder", {cp936(dir.path()), {}, "", {}}},
      {"missing current folder", {runnable, {}, cp936(dir.path()) + "/没有", {}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(rt::Child::start(row.launch).valid());
  }

  // A default-made Child has no process behind it and must still answer: waiting succeeds at once
  // since there is nothing to wait for, and the exit code is -1.
  const rt::Child none;
  EXPECT_FALSE(none.running());
  EXPECT_TRUE(none.wait_for_end(0));
  EXPECT_EQ(none.exit_code(), -1);
  EXPECT_FALSE(none.terminate());
  EXPECT_EQ(none.end_fd(), -1);
  EXPECT_EQ(none.pid(), 0);
}

TEST(ChildTest, ExitCodes) {
  TempDir dir;
  // eval runs the command in the script's own shell, so $$ is the child itself and "kill -9 $$"
  // ends it and not some helper.
  const std::string leave = script(dir, "leave.sh", "eval \"$1\"");
  // An end by signal is reported as 128 plus its number: 137 for signal 9 and 143 for signal 15. A
  // plain "exit 137" would read the same.
  const struct {
    const char* command;
    int expected;
  } rows[] = {
      {"exit 0", 0}, {"exit 3", 3}, {"exit 255", 255}, {"kill -9 $$", 128 + 9}, {"kill -15 $$", 128 + 15},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.command);
    EXPECT_EQ(run({leave, {row.command}, "", {}}).exit_code, row.expected);
  }
}

TEST(ChildTest, RunningChildWaitedForAndTerminated) {
  Children children;
  const rt::Child child = children.add(rt::Child::start({"/bin/sleep", {"30"}, "", {}}));
  ASSERT_TRUE(child.valid());
  // The end descriptor is demanded only where the kernel can give one. Elsewhere it may be -1, and
  // the checks on it below are skipped.
  if (pidfd_supported()) {
    ASSERT_GE(child.end_fd(), 0);
  }

  EXPECT_TRUE(child.running());
  // -1 also means not ended yet, so it has to be read together with running().
  EXPECT_EQ(child.exit_code(), -1);
  // 20 ms against a sleep of 30 seconds, so the wait must time out and say so.
  EXPECT_FALSE(child.wait_for_end(20));
  if (child.end_fd() >= 0) {
    EXPECT_FALSE(rt::wait_readable(child.end_fd(), 0));
  }

  EXPECT_TRUE(child.terminate());
  // The descriptor turns readable when the child ends, so the end can be waited for like output on
  // a pipe.
  if (child.end_fd() >= 0) {
    EXPECT_TRUE(rt::wait_readable(child.end_fd(), 10000));
  }
  EXPECT_TRUE(child.wait_for_end(10000));
  EXPECT_FALSE(child.running());
  EXPECT_EQ(child.exit_code(), 128 + SIGKILL);
  // An ended child must not be signalled again, since its number may belong to another process by
  // then. The exit code stays readable after the refusal.
  EXPECT_FALSE(child.terminate());
  EXPECT_EQ(child.exit_code(), 128 + SIGKILL);
}

TEST(ChildTest, CopiesShareOneChild) {
  Children children;
  const rt::Child child = children.add(rt::Child::start({"/bin/sleep", {"30"}, "", {}}));
  const rt::Child copy = child;
  ASSERT_TRUE(copy.valid());
  EXPECT_EQ(copy.pid(), child.pid());
  // Ended through one handle and seen through the other, so the end and the exit code belong to
  // the child and not to a handle.
  EXPECT_TRUE(copy.terminate());
  EXPECT_TRUE(child.wait_for_end(10000));
  EXPECT_EQ(copy.exit_code(), 128 + SIGKILL);
  EXPECT_FALSE(child.terminate());
}

TEST(EndStartedProcessByNameTest, EndsOneOfOursAtATimeOrEveryOneAndNeverAStranger) {
  TempDir dir;
  const std::string program = sleeper(dir, "转换器.exe");

  // Started first, so that it would be the first one found by a search of
  // the whole system.
  const test_support::Stranger stranger(disk(program));
  ASSERT_TRUE(stranger.started());

  // Declared after dir, so it is destroyed before it and the sleepers are ended while the folder
  // with their program still exists.
  Children children;
  const rt::Child first = children.add(rt::Child::start({program, {"30"}, "", {}}));
  const rt::Child second = children.add(rt::Child::start({program, {"30"}, "", {}}));
  ASSERT_TRUE(first.valid());
  ASSERT_TRUE(second.valid());

  // Two of ours match, and the one started first goes while the second runs on.
  EXPECT_TRUE(rt::end_started_process_by_name("转换器.EXE"));
  EXPECT_TRUE(first.wait_for_end(10000));
  EXPECT_TRUE(second.running());

  // Asked twice at once: the one just sent its end may not have gone yet and
  // must not count again.
  const rt::Child third = children.add(rt::Child::start({program, {"30"}, "", {}}));
  ASSERT_TRUE(third.valid());
  // Two calls for the two that are left. If the first one signalled were picked again, the other
  // would live on and one of the waits below would time out.
  EXPECT_TRUE(rt::end_started_process_by_name("转换器.exe"));
  EXPECT_TRUE(rt::end_started_process_by_name("转换器.exe"));
  EXPECT_TRUE(second.wait_for_end(10000));
  EXPECT_TRUE(third.wait_for_end(10000));
  EXPECT_FALSE(rt::end_started_process_by_name("转换器.exe"));

  // Every one of ours at once, and again none.
  std::vector<rt::Child> more;
  for (int i = 0; i < 3; ++i)
    more.push_back(children.add(rt::Child::start({program, {"30"}, "", {}})));
  // Six children of this name have been started by now, and three ended above. An answer of 3
  // shows that ended ones are not counted, though their handles are still held.
  EXPECT_EQ(rt::end_every_started_process_by_name("转换器.EXE"), 3);
  for (const rt::Child& child : more)
    EXPECT_TRUE(child.wait_for_end(10000));
  EXPECT_EQ(rt::end_every_started_process_by_name("转换器.exe"), 0);

  EXPECT_TRUE(stranger.running()) << "a process we did not start was ended";
}

// Children that another copy of this layer started are still this process's
// own; only the program path they were started from tells them apart.
TEST(EndChildrenStartedAsTest, EndsDirectChildrenOfThatPathOnly) {
  TempDir dir;
  TempDir other;
  const std::string program = sleeper(dir, "转换器.exe");
  // The same file name in another folder, so a match by name alone would end the wrong process as
  // well.
  const std::string same_name_elsewhere = sleeper(other, "转换器.exe");

  // Started without this layer, as the library's own copy would.
  const test_support::Stranger elsewhere(disk(same_name_elsewhere));
  const test_support::Stranger ours(disk(program));
  const test_support::Stranger ours_too(disk(program));
  ASSERT_TRUE(elsewhere.started());
  ASSERT_TRUE(ours.started());
  ASSERT_TRUE(ours_too.started());
  // Not a direct child: a grandchild started by a shell.
  Children children;
  // The shell puts the program in the background and waits for it, so the program's parent is the
  // shell and not us, although its path matches. The single quotes keep the path in one piece.
  const rt::Child shell = children.add(rt::Child::start(
      {"/bin/sh", {"-c", "'" + program + "' 30 & wait"}, "", {}}));
  ASSERT_TRUE(shell.valid());

  EXPECT_EQ(rt::end_children_started_as(program), 2);
  // Ending by path gives back a count and no handle, so the two are polled, up to 100 times 50 ms,
  // about five seconds.
  for (int i = 0; i < 100 && (ours.running() || ours_too.running()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(ours.running());
  EXPECT_FALSE(ours_too.running());
  EXPECT_TRUE(elsewhere.running()) << "a child of the same name from another folder was ended";
  EXPECT_EQ(rt::end_children_started_as(program), 0) << "a grandchild was ended, or the ended child counted twice";
  // The shell would leave its wait and exit once the grandchild ended, so a running shell is a
  // sign that the grandchild was left alone.
  EXPECT_TRUE(shell.running());
}

TEST(EndStartedProcessByNameTest, NameMatchesWithoutRegardToAsciiCaseOnly) {
  TempDir dir;
  struct Row {
    std::string program;
    std::string asked;
    bool ends;
  };
  // The name has to match as a whole: a missing extension, an extra letter in front and an empty
  // name all find nothing. In the last row the bytes 0x41 and 0x61 differ just as "A" and "a" do,
  // so folding case byte by byte would wrongly end that child.
  const std::vector<Row> rows = {
      {"播放 Ab.exe", "播放 Ab.exe", true},
      {"播放 Ab.exe", "播放 aB.EXE", true},
      {"播放 Ab.exe", "播放 Ab", false},
      {"播放 Ab.exe", "x播放 Ab.exe", false},
      {"播放 Ab.exe", "", false},
      // The second byte of a two-byte character is not a letter, even when
      // it looks like one.
      {"\x81\x41.exe", "\x81\x41.EXE", true},
      {"\x81\x41.exe", "\x81\x61.exe", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(rt::to_utf8(row.program + " asked as " + row.asked));
    // Made anew for each row. A child left over from a row that ends nothing would otherwise be
    // found by the next one, which may ask for the same name.
    Children children;
    const rt::Child child = children.add(rt::Child::start({sleeper(dir, row.program), {"30"}, "", {}}));
    ASSERT_TRUE(child.valid());
    EXPECT_EQ(rt::end_started_process_by_name(row.asked), row.ends);
    if (row.ends) {
      EXPECT_TRUE(child.wait_for_end(10000));
    } else {
      EXPECT_TRUE(child.running());
    }
  }
}

TEST(EndStartedProcessByNameTest, OfThisThreadEndsOnlyChildrenThatTheCallingThreadStarted) {
  TempDir dir;
  const std::string program = sleeper(dir, "转换器.exe");
  Children children;
  const rt::Child mine = children.add(rt::Child::start({program, {"30"}, "", {}}));
  rt::Child theirs;
  // The thread is joined before the handle is used, so there is no race on it. The child still
  // counts as that thread's after the thread is gone, and not as ours.
  std::thread([&] { theirs = rt::Child::start({program, {"30"}, "", {}}); }).join();
  children.add(theirs);
  ASSERT_TRUE(mine.valid());
  ASSERT_TRUE(theirs.valid());

  // Another thread, which started neither of the two, ends neither.
  bool ended_from_elsewhere = true;
  std::thread([&] { ended_from_elsewhere = rt::end_started_process_by_name_of_this_thread("转换器.EXE"); }).join();
  EXPECT_FALSE(ended_from_elsewhere);

  // Ours first, although theirs is not older; then nothing more of ours.
  EXPECT_TRUE(rt::end_started_process_by_name_of_this_thread("转换器.EXE"));
  EXPECT_TRUE(mine.wait_for_end(10000));
  // A child of this name still runs, but another thread started it, so the answer is false.
  EXPECT_FALSE(rt::end_started_process_by_name_of_this_thread("转换器.exe"));
  EXPECT_TRUE(theirs.running());

  // The plain end still reaches every child that this process started.
  EXPECT_TRUE(rt::end_started_process_by_name("转换器.exe"));
  EXPECT_TRUE(theirs.wait_for_end(10000));
}

TEST(ChildTest, DroppedChildrenAreReapedByLaterStarts) {
  TempDir dir;
  const std::string quick = script(dir, "quick.sh", "exit 0");
  std::vector<pid_t> dropped;
  for (int i = 0; i < 3; ++i) {
    // The handle is dropped at the end of each turn, perhaps while the child still runs; only its
    // number is kept.
    const rt::Child child = rt::Child::start({quick, {}, "", {}});
    ASSERT_TRUE(child.valid());
    dropped.push_back(child.pid());
  }
  // Let them end; with nobody holding them they stay zombies until reaped.
  for (const pid_t pid : dropped)
    for (int tries = 0; tries < 1000 && process_state(pid) != 'Z' && process_state(pid) != 0; ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));

  // This start is the one that has to collect the three zombies left above.
  EXPECT_EQ(run({quick, {}, "", {}}).exit_code, 0);
  for (const pid_t pid : dropped) {
    SCOPED_TRACE(pid);
    EXPECT_FALSE(is_our_zombie(pid));
  }
}

// Held but never asked, a child that ends is reaped all the same, and what
// it ended with can still be read.
TEST(ChildTest, ReapedTheMomentItEndsOnceTurnedOn) {
  rt::reap_children_as_they_end();
  TempDir dir;
  const std::string quick = script(dir, "quick.sh", "exit 3");
  // The quick child may end before its start has even returned, the slow one ends while both
  // handles are held, so reaping is tried at both moments.
  const std::string slow = script(dir, "slow.sh", "sleep 0.3; exit 4");
  const rt::Child first = rt::Child::start({quick, {}, "", {}});
  const rt::Child second = rt::Child::start({slow, {}, "", {}});
  ASSERT_TRUE(first.valid());
  ASSERT_TRUE(second.valid());
  for (const pid_t pid : {first.pid(), second.pid()}) {
    SCOPED_TRACE(pid);
    // Waits for the entry in /proc to vanish, which happens only on reaping; a zombie would still
    // show 'Z'. Neither running() nor wait_for_end() is called meanwhile, so the reaping cannot
    // come from them.
    for (int tries = 0; tries < 1000 && process_state(pid) != 0; ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(process_state(pid), 0) << "still there, or a zombie";
  }
  // The kernel's record went with the reaping, so these codes must have been kept by the layer.
  EXPECT_EQ(first.exit_code(), 3);
  EXPECT_EQ(second.exit_code(), 4);
}

TEST(ChildTest, SeveralThreadsStartAndWaitAtOnce) {
  TempDir dir;
  const std::string echo = script(dir, "echo.sh", "echo \"$1\"; exit \"$1\"");
  std::vector<std::thread> threads;
  // The threads only count what went wrong, and the total is checked once they have all been
  // joined.
  std::atomic<int> failures{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 5; ++i) {
        // Each of the twenty children gets its own number between 0 and 34 as both output and exit
        // code, so a mix-up of pipes or of processes shows.
        const std::string code = std::to_string(t * 10 + i);
        rt::Pipe out = rt::make_pipe();
        const rt::Child child = rt::Child::start({echo, {code}, "", {-1, out.write.get(), out.write.get()}});
        out.write.reset();
        std::string text;
        char buffer[64];
        // Another thread's child holding this write end would stall the end here.
        while (rt::wait_readable(out.read.get(), 10000)) {
          const long n = rt::read_some(out.read.get(), buffer, sizeof buffer);
          if (n <= 0)
            break;
          text.append(buffer, static_cast<std::size_t>(n));
        }
        if (!child.wait_for_end(10000) || child.exit_code() != std::stoi(code) || text != code + "\n")
          ++failures;
      }
    });
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(failures, 0);
}

TEST(ChildTest, OneChildQueriedFromSeveralThreads) {
  TempDir dir;
  // Blocks until a line arrives, so the test picks the moment of the end: after the four threads
  // have been started to ask about the child.
  const std::string waiter = script(dir, "waiter.sh", "read line; exit 7");
  rt::Pipe in = rt::make_pipe();
  const rt::Child child = rt::Child::start({waiter, {}, "", {in.read.get(), -1, -1}});
  ASSERT_TRUE(child.valid());
  std::vector<std::thread> threads;
  std::atomic<int> seen_seven{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      // The kernel hands out an exit status just once, while four threads may notice the end
      // together. Each of them must still read 7, whichever did the reaping.
      while (child.running())
        child.wait_for_end(50);
      if (child.exit_code() == 7)
        ++seen_seven;
    });
  EXPECT_EQ(rt::write_nonblocking(in.write.get(), "go\n"), 3);
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(seen_seven, 4);
}

// No application runs here, so the reader has no window messages to turn
// to and sleeps until output comes or the child ends. It still reads every
// byte the child wrote, in reads of at most the size asked, and is back at
// the child's end though a process it left behind holds the pipe.
TEST(ReadOutputToEndTest, WithoutMessagesReadsToTheChildsEndAndNoFurther) {
  TempDir dir;
  const fs::path pid_file = dir.path() / "left-behind.pid";
  // Shell text put after a command: it sends that command to the background with its output on the
  // pipe, stores its number in the file and then runs on for 0.3 seconds. "sleep 30" in front of
  // it gives a silent process that holds the pipe open.
  const std::string leave = " >&2 & echo $! > '" + pid_file.string() + "'; sleep 0.3; ";
  struct Case {
    const char* what;
    std::string body;
    std::vector<std::string> wrote;  // the child's own writes, in their order
    bool nothing_else;               // no other process writes to the pipe
    bool leaves_one;                 // a process it started outlives it
  };
  const Case cases[] = {
      {"writes a moment apart on both streams", "printf 'one\\n'; sleep 0.2; printf 'two\\n' >&2; exit 3",
       {"one\n", "two\n"}, true, false},
      {"more than one read holds", "head -c 10000 /dev/zero | tr '\\0' a; exit 3", {std::string(10000, 'a')}, true,
       false},
      {"closes its output and runs on", "printf 'early\\n'; exec >&- 2>&-; sleep 0.3; exit 3", {"early\n"}, true,
       false},
      {"leaves a silent process holding the pipe", "printf 'before\\n'; sleep 30" + leave + "printf 'end\\n'; exit 3",
       {"before\n", "end\n"}, true, true},
      // Ended by the test once the read is back, or after a while if it never is.
      {"leaves one that keeps the pipe full", "printf 'before\\n'; timeout 20 yes" + leave + "printf 'end\\n'; exit 3",
       {"before\n", "end\n"}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The number is read from this file after the read is back, and one left by an earlier case
    // must not be mistaken for it.
    fs::remove(pid_file);
    rt::Pipe out = rt::make_pipe();
    const rt::Child child =
        rt::Child::start({script(dir, "child.sh", c.body), {}, "", {-1, out.write.get(), out.write.get()}});
    out.write.reset();
    ASSERT_TRUE(child.valid());
    std::string output;
    std::size_t largest = 0;
    // The case with 10000 bytes needs at least three reads of this size, so joining the chunks is
    // tested as well as the limit on each.
    rt::read_output_to_end(out.read.get(), child, 4095, [&](std::string_view chunk) {
      output += chunk;
      largest = std::max(largest, chunk.size());
    });
    // The state of the pipe alone cannot decide when to stop. One child closes its output 0.3
    // seconds before it ends, and two leave a process that keeps the pipe open after they have
    // ended.
    EXPECT_FALSE(child.running());
    EXPECT_EQ(child.exit_code(), 3);
    EXPECT_LE(largest, 4095u);
    if (c.nothing_else) {
      std::string all;
      for (const std::string& w : c.wrote)
        all += w;
      EXPECT_EQ(output, all);
    } else {
      // The other process may write between the child's own pieces, so these are looked for one by
      // one, each from where the last ended. That checks their order too.
      std::size_t at = 0;
      for (const std::string& w : c.wrote) {
        at = output.find(w, at);
        ASSERT_NE(at, std::string::npos) << "missing: " << w;
        at += w.size();
      }
    }
    if (c.leaves_one) {
      // For the case that keeps the pipe full this is the number of timeout, which passes the
      // SIGTERM below on to yes, so both go.
      long pid = 0;
      std::ifstream(pid_file) >> pid;
      ASSERT_GT(pid, 0);
      // Signal 0 delivers nothing and only tells whether the process exists.
      EXPECT_EQ(::kill(static_cast<pid_t>(pid), 0), 0) << "the read waited for what the child left behind";
      ::kill(static_cast<pid_t>(pid), SIGTERM);
    }
  }
}

TEST(PipeTest, MadeCloseOnExecAndOwned) {
  rt::Pipe pipe = rt::make_pipe();
  ASSERT_TRUE(pipe.read.valid());
  ASSERT_TRUE(pipe.write.valid());
  EXPECT_TRUE(::fcntl(pipe.read.get(), F_GETFD) & FD_CLOEXEC);
  EXPECT_TRUE(::fcntl(pipe.write.get(), F_GETFD) & FD_CLOEXEC);

  const int fd = pipe.write.get();
  // The move leaves its source empty, so the descriptor has one owner and is closed once.
  rt::Fd moved = std::move(pipe.write);
  EXPECT_FALSE(pipe.write.valid());
  EXPECT_EQ(moved.get(), fd);
  // Assignment first has to close what was held, here the write end, and then takes over the read
  // end.
  moved = std::move(pipe.read);
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "the end replaced by assignment stays open";
  // release() gives the descriptor up without closing it. The reset at the end hands it back, so
  // that it is closed after all.
  const int kept = moved.release();
  EXPECT_FALSE(moved.valid());
  EXPECT_NE(::fcntl(kept, F_GETFD), -1);
  moved.reset(kept);
}

TEST(PipeTest, WaitingBytesReadsAndHangUp) {
  rt::Pipe pipe = rt::make_pipe();
  const int fd = pipe.read.get();
  EXPECT_EQ(rt::bytes_waiting(fd), 0u);
  EXPECT_FALSE(rt::wait_readable(fd, 10));

  ASSERT_EQ(rt::write_nonblocking(pipe.write.get(), "Duration: 1"), 11);
  EXPECT_EQ(rt::bytes_waiting(fd), 11u);
  EXPECT_TRUE(rt::wait_readable(fd, 0));
  // Smaller than the eleven bytes written, so the first read takes "Duration" and leaves the three
  // bytes ": 1".
  char buffer[8];
  EXPECT_EQ(rt::read_some(fd, buffer, sizeof buffer), 8);
  EXPECT_EQ(std::string(buffer, 8), "Duration");
  EXPECT_EQ(rt::bytes_waiting(fd), 3u);

  pipe.write.reset();
  EXPECT_TRUE(rt::wait_readable(fd, 0)) << "bytes are left";
  EXPECT_EQ(rt::read_some(fd, buffer, sizeof buffer), 3);
  EXPECT_TRUE(rt::wait_readable(fd, 0)) << "a hang-up counts as readable";
  EXPECT_EQ(rt::read_some(fd, buffer, sizeof buffer), 0);

  // From here fd is the bare number of a closed descriptor. The read answers -1 for it, against 0
  // for the end of a pipe, so a caller can tell the two apart.
  pipe.read.reset();
  EXPECT_EQ(rt::bytes_waiting(fd), 0u);
  EXPECT_FALSE(rt::wait_readable(fd, 0));
  EXPECT_FALSE(rt::wait_readable(-1, 10));
  EXPECT_EQ(rt::read_some(fd, buffer, sizeof buffer), -1);
}

TEST(PipeTest, WriteToFullPipeReturnsWithoutBlocking) {
  rt::Pipe pipe = rt::make_pipe();
  // 1 MiB is far more than a Linux pipe holds by default, and nobody reads, so the write has to
  // stop part of the way.
  const std::string flood(1 << 20, 'x');
  const long written = rt::write_nonblocking(pipe.write.get(), flood);
  EXPECT_GT(written, 0);
  EXPECT_LT(written, static_cast<long>(flood.size()));
  // A full pipe takes nothing of a short command either. Both 0 and a negative answer are
  // accepted.
  EXPECT_LE(rt::write_nonblocking(pipe.write.get(), "seek 37 1\n"), 0);
  // The flag belongs to the open file description, which a child given this end would share, so
  // setting it here would change the child's writes too.
  EXPECT_EQ(::fcntl(pipe.write.get(), F_GETFL) & O_NONBLOCK, 0) << "the descriptor must stay blocking";

  pipe.write.reset();
  // Exactly the count reported by the first write comes out, so that count was true and the second
  // write added nothing.
  EXPECT_EQ(static_cast<long>(read_all(pipe.read.get()).size()), written);
}

TEST(PipeTest, WriteToPipeWithoutReaderFailsAndTheProcessLivesOn) {
  // With the default action a stray SIGPIPE would end this test program.
  struct sigaction defaults {};
  struct sigaction before {};
  defaults.sa_handler = SIG_DFL;
  ::sigaction(SIGPIPE, &defaults, &before);

  rt::Pipe pipe = rt::make_pipe();
  pipe.read.reset();
  // Such a write raises SIGPIPE in the writing thread besides failing, so the call has to hold the
  // signal back and report -1.
  EXPECT_EQ(rt::write_nonblocking(pipe.write.get(), "p\n"), -1);

  // A signal that was merely blocked would stay pending and strike once unblocked, so the call
  // must leave neither a pending signal nor a changed mask.
  sigset_t pending;
  sigemptyset(&pending);
  ::sigpending(&pending);
  EXPECT_FALSE(sigismember(&pending, SIGPIPE));
  sigset_t mask;
  ::pthread_sigmask(SIG_SETMASK, nullptr, &mask);
  EXPECT_FALSE(sigismember(&mask, SIGPIPE)) << "the thread's mask must be restored";
  ::sigaction(SIGPIPE, &before, nullptr);
}

} // namespace
