#pragma once
// The visual application runtime the program is written against: window
// templates as data, controls addressed by window and control identifier,
// properties read and written by index from any thread, events dispatched to
// handler routines on the user-interface thread, and the runtime's commands.
// Everything here speaks the system's code page 936 texts; the Qt widgets
// behind it never show through.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace rt::gui {

enum class Kind {
  window,
  edit_box,
  label,
  transparent_label,
  picture_box,
  shape_box,
  image_button,
  super_button,
  slider,
  radio_box,
  bar,          // the multi-function bar, used as a progress bar
  drop_target,  // the drag-and-drop object; never visible
};

// Property indices. The first eight are common to every control; the others
// belong to their kind of control.
namespace prop {
inline constexpr int left = 0;
inline constexpr int top = 1;
inline constexpr int width = 2;
inline constexpr int height = 3;
inline constexpr int tag = 4;
inline constexpr int visible = 5;
inline constexpr int disabled = 6;
inline constexpr int mouse_pointer = 7;
inline constexpr int content = 8;  // edit box content; caption of the others
inline constexpr int bar_position = 17;
inline constexpr int checked = 18;  // radio box
inline constexpr int slider_maximum = 18;
inline constexpr int slider_position = 19;
} // namespace prop

// A control: the identifier of its window and its own identifier within it.
// Identifier 0 within a window stands for the window itself.
struct Control {
  int window = 0;
  int id = 0;
  friend bool operator==(const Control&, const Control&) = default;
};

struct Rgb {
  unsigned char r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Encoded picture bytes held in the program's data: PNG or JPEG, told apart
// by their signature, decoded by the runtime with libpng or libjpeg.
struct Picture {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
};

using Handler = void (*)();
using TextHandler = void (*)(const std::string& text);

struct ControlTemplate {
  int id = 0;
  Kind kind = Kind::label;
  int left = 0, top = 0, width = 0, height = 0;
  int parent = 0;              // identifier of the shape box it sits in; 0: the window
  const char* text = "";       // initial caption or content
  bool visible = true;
  bool disabled = false;

  // Look.
  std::optional<Rgb> text_colour{};
  std::optional<Rgb> back_colour{};  // labels, edit boxes, radios; fill of a shape box
  std::optional<Rgb> line_colour{};  // shape box outline
  int font_height = 0;             // pixels; 0: the default
  bool bold = false;
  bool border = false;             // edit box: single-line border; label: a border

  // Edit box.
  bool multi_line = false;
  bool read_only = false;
  bool centred = false;
  bool digits_only = false;        // accepts only digits and "-"
  int spin_minimum = 0, spin_maximum = 0;  // spin buttons when maximum > minimum

  // Radio box.
  bool checked = false;

  // Slider.
  int minimum = 0, maximum = 0, position = 0, page_step = 1, line_step = 1;

  // Picture box: one picture; super button: one; image button: three states
  // (normal, hovered, pressed).
  std::vector<Picture> pictures{};

  // Drop target: what it accepts.
  bool accepts_files = false;

  // Bound events.
  Handler on_click = nullptr;                 // buttons, radios
  Handler on_change = nullptr;                // edit box content changed; slider position changed
  TextHandler on_files_dropped = nullptr;     // drop target
};

struct WindowTemplate {
  int id = 0;
  const char* title = "";
  int left = 0, top = 0;
  int width = 0, height = 0;   // client area
  Rgb background{};
  bool centred = true;
  bool esc_closes = false;
  bool minimise_box = true;
  bool maximise_box = false;
  Picture icon{};
  std::vector<ControlTemplate> controls{};
  Handler on_created = nullptr;    // after the window and its controls exist
  Handler on_destroyed = nullptr;  // while the window is being destroyed
};

// ---- the application -------------------------------------------------------

// Starts the runtime on the calling thread, which becomes the user-interface
// thread, and makes the program folder the current directory.
void init(int& argc, char** argv);
// Runs the registered exit routines, in registration order, once.
void run_exit_routines();
// Registers a routine to run at the normal end; each routine at most once.
void register_exit_routine(Handler routine);

// Creates a window from its template and shows it; its created event has run
// when this returns. Modal: returns when the window has been closed, with the
// owner disabled meanwhile. False when the window cannot be made.
bool load_window(const WindowTemplate& tpl, bool modal = false, int owner_window = 0);
void destroy_window(int window);
bool window_loaded(int window);
// Runs the message loop until no loaded window remains.
void run_message_loop();
// From now on SIGTERM, SIGINT and SIGHUP end the program as its user would:
// every modal box and dialog is closed, then every loaded window, so their
// destroyed events run and the message loop ends. User-interface thread.
void close_windows_on_signals();

// Native window handle of a window or control (an X11 window id here), as a
// decimal number for other programs.
std::uintptr_t window_handle(Control control);
// Raises a control to the top of its window's Z order without activating,
// moving or sizing it.
void bring_to_top(Control control);

// Makes the whole window a drop target for the drag-and-drop object; files
// dropped raise its files-dropped event with one path, or every path followed
// by CR LF when several were dropped.
bool register_drop_target(Control drop_object, int window);

// ---- properties: any thread ------------------------------------------------

int get_int(Control control, int index);
std::string get_text(Control control, int index);
void set_int(Control control, int index, int value);
void set_text(Control control, int index, std::string_view text);

// ---- commands --------------------------------------------------------------

// Starts the routine on a new thread and returns at once with the new
// thread's id, which names no thread when none could be made.
std::thread::id start_thread(std::function<void()> routine);

// OK box. On the user-interface thread it is task-modal and stays above the
// active window of the program, if one is. From another thread the windows
// stay usable and the calling thread waits until it is closed; the box has
// no owner but is kept above the program's first window, so that a click on
// that window does not hide it.
inline constexpr const char* default_caption = "信息：";
void message_box(std::string_view text, std::string_view caption = default_caption);

struct OpenFileOptions {
  std::string title;
  std::string filter;          // "name|pattern;pattern|name|pattern..." as the program writes it
  bool multiple = false;
  bool must_exist = true;
};
// The chosen paths; empty when cancelled.
std::vector<std::string> open_file_dialog(const OpenFileOptions& options);
// The chosen folder; empty when cancelled.
std::string browse_for_folder(std::string_view title);

} // namespace rt::gui
