#include "e2e/desktop.h"

#include "support/command_output.h"
#include "support/eventually.h"

#include <X11/Xlib.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace e2e {

using test_support::eventually;
using test_support::output_of;

namespace {

void run(const std::string& command) { (void)std::system((command + " >/dev/null 2>&1").c_str()); }

std::string in_path(const std::string& name) {
  std::istringstream folders(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin");
  std::string folder;
  while (std::getline(folders, folder, ':'))
    if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0)
      return folder + "/" + name;
  return "";
}

// The title as a whole-line pattern for xdotool, which takes it as a regular expression.
std::string whole_title_pattern(std::string_view title) {
  std::string pattern = "^";
  for (char c : title) {
    if (std::string_view(".[]()*+?{}|^$\\").find(c) != std::string_view::npos)
      pattern += '\\';
    pattern += c;
  }
  return pattern + "$";
}

std::string point_text(Point p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

// A window that went away between the asking and the sending is no fault of
// the program's; Xlib's own handler would end the test.
int ignore_x_error(::Display*, XErrorEvent*) { return 0; }

// A shell command that writes the window's part of the screen to `to`. The
// window's own pixels would show others over it as black: no window here
// keeps what it covers.
std::string screen_part(const std::string& window, const std::string& to) {
  return "eval $(xdotool getwindowgeometry --shell " + window +
         ") && import -window root -crop \"${WIDTH}x${HEIGHT}+${X}+${Y}\" +repage -depth 8 " + to;
}

} // namespace

std::string shell_quoted(std::string_view text) {
  std::string out = "'";
  for (char c : text)
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

XServer::XServer() {
  const char* previous = std::getenv("DISPLAY");
  had_previous_ = previous != nullptr;
  if (had_previous_)
    previous_ = previous;
  const std::string xvfb = in_path("Xvfb");
  rt::Pipe number = rt::make_pipe();
  if (xvfb.empty() || !number.read.valid())
    return;
  // -displayfd: the server takes a free number and writes it once it accepts
  // connections. -noreset: the last client leaving must not reset it mid-test.
  server_ = rt::Child::start({.program = xvfb,
                              .args = {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                                       "-noreset"},
                              .cwd = {},
                              .io = {-1, number.write.get(), -1}});
  number.write.reset();
  if (!server_.valid())
    return;
  std::string text;
  char buffer[32];
  while (text.find('\n') == std::string::npos && rt::wait_readable(number.read.get(), 20000)) {
    const long n = rt::read_some(number.read.get(), buffer, sizeof buffer);
    if (n <= 0)
      break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  if (text.empty() || text.find('\n') == std::string::npos)
    return;
  display_ = ":" + text.substr(0, text.find('\n'));
  ::setenv("DISPLAY", display_.c_str(), 1);
}

XServer::~XServer() {
  if (had_previous_)
    ::setenv("DISPLAY", previous_.c_str(), 1);
  else
    ::unsetenv("DISPLAY");
  if (!server_.valid())
    return;
  // Ended so that it takes its lock file with it.
  ::kill(server_.pid(), SIGTERM);
  if (!server_.wait_for_end(10000)) {
    server_.terminate();
    server_.wait_for_end(5000);
  }
}

std::vector<unsigned char> Picture::part(Rect r) const {
  std::vector<unsigned char> bytes;
  if (r.x < 0 || r.y < 0 || r.x + r.width > width || r.y + r.height > height)
    return bytes;
  for (int y = r.y; y < r.y + r.height; ++y) {
    const auto row = rgb.begin() + (static_cast<std::ptrdiff_t>(y) * width + r.x) * 3;
    bytes.insert(bytes.end(), row, row + static_cast<std::ptrdiff_t>(r.width) * 3);
  }
  return bytes;
}

int Picture::columns_differing(const Picture& other, Rect r) const {
  const std::vector<unsigned char> mine = part({r.x, r.y + r.height / 2, r.width, 1});
  const std::vector<unsigned char> theirs = other.part({r.x, r.y + r.height / 2, r.width, 1});
  if (mine.empty() || mine.size() != theirs.size())
    return 0;
  int count = 0;
  for (std::size_t i = 0; i < mine.size(); i += 3)
    if (mine[i] != theirs[i] || mine[i + 1] != theirs[i + 1] || mine[i + 2] != theirs[i + 2])
      ++count;
  return count;
}


Picture look_at(const std::string& window) {
  Picture picture;
  FILE* pipe = ::popen((screen_part(window, "ppm:-") + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr)
    return picture;
  int width = 0, height = 0, maximum = 0;
  // P6, the size and the largest value, then one byte per colour.
  if (std::fscanf(pipe, "P6 %d %d %d", &width, &height, &maximum) == 3 && std::fgetc(pipe) != EOF &&
      width > 0 && height > 0 && maximum == 255) {
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    if (std::fread(rgb.data(), 1, rgb.size(), pipe) == rgb.size())
      picture = {width, height, std::move(rgb)};
  }
  ::pclose(pipe);
  return picture;
}

void save_picture(const std::string& window, const std::filesystem::path& path) {
  run(screen_part(window, shell_quoted(path.string())));
}

std::vector<std::string> windows_titled(pid_t pid, std::string_view title) {
  std::istringstream windows(output_of("xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
                                       " --name " + shell_quoted(whole_title_pattern(title)) + " 2>/dev/null"));
  std::vector<std::string> ids;
  for (std::string id; std::getline(windows, id);)
    if (!id.empty())
      ids.push_back(id);
  return ids;
}

std::string window_titled(pid_t pid, std::string_view title) {
  const std::vector<std::string> ids = windows_titled(pid, title);
  return ids.empty() ? "" : ids.front();
}

void click(const std::string& window, Point at) {
  run("xdotool mousemove --window " + window + " " + point_text(at) + " click 1");
}

void drag(const std::string& window, Point from, Point to) {
  std::string command = "xdotool mousemove --window " + window + " " + point_text(from) + " mousedown 1";
  constexpr int steps = 8;
  for (int i = 1; i <= steps; ++i) {
    const Point p{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
    command += " sleep 0.05 mousemove --window " + window + " " + point_text(p);
  }
  run(command + " mouseup 1");
}

void press_keys(const std::string& window, std::string_view keys) {
  run("xdotool windowfocus " + window + " key --delay 30 " + std::string(keys));
}

void type_text(const std::string& window, std::string_view text) {
  run("xdotool windowfocus " + window + " type --delay 20 " + shell_quoted(text));
}

std::string copied_text(const std::string& window, Point box, int tries) {
  // The clipboard first holds a text of ours, so that reading it back tells
  // whether the program has copied anything since.
  const std::string mark = "nothing-copied-" + std::to_string(::getpid());
  const auto clipboard = [] { return output_of("xclip -o -selection clipboard 2>/dev/null"); };
  for (int i = 0; i < tries; ++i) {
    run("printf %s " + mark + " | xclip -selection clipboard -i");
    // xclip has gone to the background by now, not necessarily told the server.
    if (!eventually([&] { return clipboard() == mark; }, 5000))
      return "";
    click(window, box);
    press_keys(window, "ctrl+a ctrl+c");
    std::string text;
    const bool copied = eventually([&] { return (text = clipboard()) != mark; }, 2000);
    // One more click leaves nothing selected, as it was before; a few pixels
    // off, so that it does not make a double click, which selects a word.
    click(window, {box.x, box.y + 8});
    if (copied)
      return text;
  }
  return "";
}

void ask_to_close(const std::string& window) {
  ::Display* display = XOpenDisplay(nullptr);
  if (display == nullptr)
    return;
  XSetErrorHandler(ignore_x_error);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = std::stoul(window);
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
  XSync(display, False);
  XCloseDisplay(display);
}

} // namespace e2e
