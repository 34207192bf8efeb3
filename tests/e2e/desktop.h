#pragma once
// A user's desktop for runs of the whole program: an X server of the test's
// own, so that no other test's window lies over ours or shares its pointer,
// keyboard focus and clipboard; and what a person does there. Pointer and
// keys are real input (XTEST, through xdotool): the program meets them as it
// meets a person's hands. Texts at the X server are UTF-8.
#include "runtime/process.h"

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

// UTF-8 bytes of a u8 literal; narrow literals here are in the system's code page.
inline std::string utf8(std::u8string_view text) { return std::string(text.begin(), text.end()); }

// The text in single quotes for the shell.
std::string shell_quoted(std::string_view text);

// Xvfb on a display number it picks itself; DISPLAY names it while this lives.
class XServer {
public:
  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool ready() const { return !display_.empty(); }
  const std::string& display() const { return display_; }

private:
  rt::Child server_;
  std::string display_;
  std::string previous_;
  bool had_previous_ = false;
};

struct Point {
  int x, y;
};
struct Rect {
  int x, y, width, height;
};

// A window's pixels as the screen shows them, top-level windows over it included.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;

  bool empty() const { return rgb.empty(); }
  // The pixels of the part, row by row; empty when it lies outside.
  std::vector<unsigned char> part(Rect r) const;
  // How many columns of the part's middle row differ from the same row of `other`.
  int columns_differing(const Picture& other, Rect r) const;
};

Picture look_at(const std::string& window);
void save_picture(const std::string& window, const std::filesystem::path& path);

// A mapped window of the process whose whole title is `title`; empty when none.
std::string window_titled(pid_t pid, std::string_view title);
// Every one of them.
std::vector<std::string> windows_titled(pid_t pid, std::string_view title);

// Pointer: moved over the window's point, then pressed.
void click(const std::string& window, Point at);
// Pressed at `from`, moved to `to` by steps, let go.
void drag(const std::string& window, Point from, Point to);
// Keys as xdotool names them ("ctrl+a Return"), typed into the window after
// the keyboard focus is put on it.
void press_keys(const std::string& window, std::string_view keys);
void type_text(const std::string& window, std::string_view text);
// What an edit box holds: clicked, all of it selected and copied, the
// clipboard read; tried again when nothing was copied, which is also what an
// empty box gives. The box must reach 8 pixels below the point.
std::string copied_text(const std::string& window, Point box, int tries = 3);
// What the window manager sends when its close button is pressed.
void ask_to_close(const std::string& window);

} // namespace e2e
