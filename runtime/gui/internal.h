#pragma once
// What the files of the GUI layer share among themselves (and with the
// layer's own tests): the user-interface thread, text conversion at the Qt
// boundary, the widgets behind controls. Nothing above runtime/ includes it.
#include "runtime/gui/gui.h"

#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace rt::gui::detail {

bool on_ui_thread();
// Runs the routine on the user-interface thread later; dropped when no
// application runs.
void post_to_ui(std::function<void()> routine);
// Called once by init, on the user-interface thread.
void make_waker();
// Runs the routine on the user-interface thread and returns after it:
// directly there, else posted, the caller waiting for its end.
void run_on_ui(const std::function<void()>& routine);

QString qt_text(std::string_view cp936);
std::string system_text(const QString& text);

// A null pixmap when the picture is missing or damaged.
QPixmap pixmap_of(const Picture& picture);

// Brings a control's widget up to date with the store after a write of the
// index; `also` names controls of the same window that the write changed too.
// User-interface thread only.
void refresh_now(Control control, int index, const std::vector<int>& also);

// The widget behind a control, or the window for identifier 0; nullptr when
// there is none. User-interface thread only.
QWidget* control_widget(Control control);

// The loaded window that is active, if one is; user-interface thread only.
QWidget* active_program_window();
// The first loaded window that has no owner, if one is; user-interface
// thread only.
QWidget* first_program_window();

// Closes every modal box and dialog, then every loaded window, as the user
// would, so the destroyed events run and the message loop ends.
// User-interface thread only.
void close_every_window();

// Qt name filters from the program's "name|pattern;pattern|..." filter.
QStringList name_filters(std::string_view filter);

// The box the fatal error shows before the process ends; false when no
// application runs to show it.
bool show_fatal_box(const std::string& text);

} // namespace rt::gui::detail
