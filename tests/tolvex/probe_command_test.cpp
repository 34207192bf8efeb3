/*
 * Checks, row by row, how a media path and a converter folder become a command-line text, a
 * program path, an argument list and a current directory.
 */
#include "tolvex/probe.h"

#include <gtest/gtest.h>

namespace {

TEST(ProbeCommand, CommandLineTextAndTheArgumentsTheChildGets) {
  struct Row {
    const char* path;
    const char* folder;
    const char* command_line;
    const char* current_directory;
  };
  // In the third row the path's own quote stands unescaped inside the quoted text, and the empty
  // folder gives the directory "/".
  const Row rows[] = {
      {"/media/My Videos/a.mp4", "/opt/Tools", "/opt/Tools/vornex.exe -i \"/media/My Videos/a.mp4\"",
       "/opt/Tools/"},
      {"", "/opt/My Tools", "/opt/My Tools/vornex.exe -i \"\"", "/opt/My Tools/"},
      {"a\"b.mp4", "", "/vornex.exe -i \"a\"b.mp4\"", "/"},
      {"/视频/片段.mp4", "/程序", "/程序/vornex.exe -i \"/视频/片段.mp4\"", "/程序/"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.command_line);
    const tolvex::ProbeCommand c = tolvex::probe_command(row.path, row.folder);
    EXPECT_EQ(c.command_line, row.command_line);
    EXPECT_EQ(c.program, std::string(row.folder) + "/vornex.exe");
    EXPECT_EQ(c.current_directory, row.current_directory);
    // The argument carries no added quotes, and an empty path still counts as one.
    EXPECT_EQ(c.args, (std::vector<std::string>{"-i", row.path}));
  }
}

} // namespace
