#pragma once
// A program folder of a test's own: the built program, the library unless it
// is to be missing, the player's link and the converters, the real one or a
// stand-in script where one is given.
#include "support/media.h"

#include <filesystem>
#include <string>

namespace test_support {

// The program's path in the folder.
inline std::string program_folder(const std::filesystem::path& folder, bool library,
                                  const std::string& converter = "") {
  namespace fs = std::filesystem;
  fs::copy_file(std::string(MORVALE_BIN_DIR) + "/morvale", folder / "morvale");
  if (library)
    fs::copy_file(std::string(MORVALE_BIN_DIR) + "/libtolvex.so", folder / "libtolvex.so");
  fs::create_symlink(MORVALE_MPLAYER, folder / "quillan.exe");
  for (const char* name : {"vornex.exe", "talvik.exe"}) {
    if (converter.empty())
      fs::create_symlink(MORVALE_FFMPEG, folder / name);
    else
      write_script(folder / name, converter);
  }
  return (folder / "morvale").string();
}

} // namespace test_support
