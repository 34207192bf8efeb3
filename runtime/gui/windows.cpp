// Windows made from templates, the registry of loaded windows, the message
// loop, drops of files, and bringing widgets up to date with the store.
#include "runtime/gui/controls.h"
#include "runtime/gui/internal.h"
#include "runtime/gui/store.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace rt::gui {
namespace detail {
namespace {

class WindowWidget : public QWidget {
public:
  explicit WindowWidget(QWidget* owner) : QWidget(owner, Qt::Window) {}

  std::function<void()> on_close;
  bool esc_closes = false;
  TextHandler on_files_dropped = nullptr;

protected:
  void closeEvent(QCloseEvent* event) override {
    event->accept();
    if (on_close)
      on_close();
  }

  // Esc reaches the window when the focused control has no use for it.
  void keyPressEvent(QKeyEvent* event) override {
    if (esc_closes && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
      close();
      return;
    }
    QWidget::keyPressEvent(event);
  }

  void dragEnterEvent(QDragEnterEvent* event) override {
    if (local_files(event->mimeData()))
      event->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent* event) override {
    if (local_files(event->mimeData()))
      event->acceptProposedAction();
  }
  void dropEvent(QDropEvent* event) override {
    if (!local_files(event->mimeData()))
      return;
    event->acceptProposedAction();
    if (on_files_dropped)
      on_files_dropped(dropped_text(event->mimeData()->urls()));
  }

private:
  static bool local_files(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().isEmpty())
      return false;
    for (const QUrl& url : data->urls())
      if (!url.isLocalFile())
        return false;
    return true;
  }

  // One path alone; several each followed by CR LF. A folder comes without
  // its trailing "/", except the root, which is nothing but one.
  static std::string dropped_text(const QList<QUrl>& urls) {
    QString text;
    for (const QUrl& url : urls) {
      QString path = url.toLocalFile();
      while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
      text += path;
      if (urls.size() > 1)
        text += QStringLiteral("\r\n");
    }
    return system_text(text);
  }
};

class WindowView : public View {
public:
  WindowView(Control control, WindowWidget* window) : View(control, window), window_(window) {}
  QWidget* widget() const override { return window_; }
  void apply(int index, const Slot& slot) override {
    switch (index) {
    case prop::left:
    case prop::top:
      window_->move(slot.left, slot.top);
      break;
    case prop::width:
    case prop::height:
      window_->setFixedSize(std::max(slot.width, 0), std::max(slot.height, 0));
      break;
    case prop::visible:
      window_->setVisible(slot.visible);
      break;
    case prop::disabled:
      window_->setEnabled(!slot.disabled);
      break;
    case prop::content:
      window_->setWindowTitle(qt_text(slot.text));
      break;
    default:
      break;
    }
  }

private:
  WindowWidget* window_;
};

struct WindowRecord {
  int id = 0;
  int owner = 0;
  QPointer<WindowWidget> widget;
  std::map<int, QPointer<View>> views;  // identifier 0: the window
  Handler on_destroyed = nullptr;
  QEventLoop* modal_loop = nullptr;
  bool destroying = false;
};

// User-interface thread only.
std::map<int, std::unique_ptr<WindowRecord>>& registry() {
  static auto* windows = new std::map<int, std::unique_ptr<WindowRecord>>;
  return *windows;
}
QEventLoop* message_loop = nullptr;

WindowRecord* record_of(int window) {
  auto it = registry().find(window);
  return it == registry().end() ? nullptr : it->second.get();
}

View* view_of(Control control) {
  WindowRecord* record = record_of(control.window);
  if (record == nullptr)
    return nullptr;
  auto it = record->views.find(control.id);
  return it == record->views.end() ? nullptr : it->second.data();
}

void destroy_record(WindowRecord* record) {
  if (record->destroying)
    return;
  record->destroying = true;
  // Owned windows go before their owner, so that none outlives the window it
  // belongs to.
  std::vector<WindowRecord*> owned;
  for (auto& [id, other] : registry())
    if (other->owner == record->id)
      owned.push_back(other.get());
  for (WindowRecord* other : owned)
    destroy_record(other);

  // The handler may still read and write the window's controls.
  if (record->on_destroyed)
    record->on_destroyed();

  const int id = record->id;
  QPointer<WindowWidget> widget = record->widget;
  if (record->modal_loop)
    record->modal_loop->quit();
  Store::instance().remove_window(id);
  registry().erase(id);
  if (widget) {
    widget->hide();
    // Not at once: the close event or a handler of one of its controls may
    // be what brought us here.
    widget->deleteLater();
  }
  if (registry().empty() && message_loop)
    message_loop->quit();
}

QPoint centre_of_screen(int width, int height) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr)
    return {};
  return screen->availableGeometry().center() - QPoint(width / 2, height / 2);
}

bool load_from_template(const WindowTemplate& tpl, bool modal, int owner_window) {
  if (QApplication::instance() == nullptr)
    return false;
  if (WindowRecord* loaded = record_of(tpl.id)) {
    if (loaded->widget)
      loaded->widget->raise();
    return true;
  }
  WindowRecord* owner = modal ? record_of(owner_window) : nullptr;

  // The store first: the created handler and other threads may address the
  // controls as soon as their widgets exist.
  std::vector<std::pair<int, Slot>> initial;
  Slot window_slot;
  window_slot.kind = Kind::window;
  const QPoint place =
      tpl.centred ? centre_of_screen(tpl.width, tpl.height) : QPoint(tpl.left, tpl.top);
  window_slot.left = place.x();
  window_slot.top = place.y();
  window_slot.width = tpl.width;
  window_slot.height = tpl.height;
  window_slot.text = tpl.title ? tpl.title : "";
  initial.emplace_back(0, window_slot);
  for (const ControlTemplate& control : tpl.controls)
    initial.emplace_back(control.id, initial_slot(control));
  Store::instance().add_window(tpl.id, initial);

  auto record = std::make_unique<WindowRecord>();
  record->id = tpl.id;
  record->owner = owner ? owner->id : 0;
  record->on_destroyed = tpl.on_destroyed;

  auto* window = new WindowWidget(owner ? owner->widget.data() : nullptr);
  // An owned window is a dialog to the window system, which then keeps it
  // above its owner (WM_TRANSIENT_FOR); a plain window would fall behind the
  // owner it blocks at the owner's first click.
  Qt::WindowFlags flags = (owner ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (tpl.minimise_box)
    flags |= Qt::WindowMinimizeButtonHint;
  if (tpl.maximise_box)
    flags |= Qt::WindowMaximizeButtonHint;
  window->setWindowFlags(flags);
  window->setFixedSize(tpl.width, tpl.height);
  window->setWindowTitle(qt_text(window_slot.text));
  QPalette palette = window->palette();
  palette.setColor(QPalette::Window, QColor(tpl.background.r, tpl.background.g, tpl.background.b));
  window->setPalette(palette);
  window->setAutoFillBackground(true);
  window->esc_closes = tpl.esc_closes;
  const QPixmap icon = pixmap_of(tpl.icon);
  if (!icon.isNull())
    window->setWindowIcon(QIcon(icon));
  window->move(place);
  if (modal)
    window->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
  record->widget = window;
  record->views[0] = new WindowView({tpl.id, 0}, window);

  // A control may name a shape box that comes later in the template; each
  // round makes those whose parent exists by then. One whose parent never
  // comes sits on the window.
  auto in_template = [&](int id) {
    return std::any_of(tpl.controls.begin(), tpl.controls.end(),
                       [id](const ControlTemplate& c) { return c.id == id; });
  };
  std::vector<const ControlTemplate*> pending;
  for (const ControlTemplate& control : tpl.controls)
    pending.push_back(&control);
  std::map<int, QWidget*> made;
  auto make = [&](const ControlTemplate& control, QWidget* parent) {
    View* view = make_view({tpl.id, control.id}, control, initial_slot(control), parent, window);
    record->views[control.id] = view;
    if (view && view->widget())
      made[control.id] = view->widget();
  };
  for (bool progress = true; progress && !pending.empty();) {
    progress = false;
    std::vector<const ControlTemplate*> later;
    for (const ControlTemplate* control : pending) {
      QWidget* parent = window;
      if (control->parent != 0) {
        if (auto it = made.find(control->parent); it != made.end()) {
          parent = it->second;
        } else if (in_template(control->parent)) {
          later.push_back(control);
          continue;
        }
      }
      make(*control, parent);
      progress = true;
    }
    pending = std::move(later);
  }
  for (const ControlTemplate* control : pending)
    make(*control, window);

  WindowRecord* loaded = record.get();
  registry()[tpl.id] = std::move(record);
  window->on_close = [id = tpl.id] {
    if (WindowRecord* r = record_of(id))
      destroy_record(r);
  };

  if (tpl.on_created)
    tpl.on_created();
  // The created handler may have destroyed the window already.
  if (record_of(tpl.id) != loaded || !loaded->widget)
    return true;
  loaded->widget->show();

  if (modal) {
    QEventLoop loop;
    loaded->modal_loop = &loop;
    loop.exec();
    // The record is gone once the loop has ended.
  }
  return true;
}

} // namespace

void refresh_now(Control control, int index, const std::vector<int>& also) {
  const std::optional<Slot> slot = Store::instance().slot(control);
  View* view = view_of(control);
  if (!slot || view == nullptr)
    return;
  view->apply(index, *slot);
  for (int id : also) {
    const Control other{control.window, id};
    if (View* v = view_of(other))
      if (const std::optional<Slot> s = Store::instance().slot(other))
        v->apply(index, *s);
  }
}

QWidget* control_widget(Control control) {
  View* view = view_of(control);
  return view ? view->widget() : nullptr;
}

QWidget* active_program_window() {
  QWidget* active = QApplication::activeWindow();
  if (active == nullptr)
    return nullptr;
  for (const auto& [id, record] : registry())
    if (!record->destroying && record->widget == active)
      return active;
  return nullptr;
}

QWidget* first_program_window() {
  for (const auto& [id, record] : registry())
    if (!record->destroying && record->owner == 0 && record->widget)
      return record->widget;
  return nullptr;
}

void close_every_window() {
  auto loaded = [](const QWidget* widget) {
    for (const auto& [id, record] : registry())
      if (record->widget == widget)
        return true;
    return false;
  };
  // Modal boxes and dialogs first: each runs an event loop of its own, which
  // must end before the message loop can. A box another thread waits on is
  // left up, so that thread goes no further before the end.
  std::vector<QPointer<QWidget>> boxes;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && top->isModal() && !loaded(top))
      boxes.emplace_back(top);
  for (const QPointer<QWidget>& box : boxes)
    if (box)
      box->close();
  // Owned windows go with their owners.
  std::vector<int> owners;
  for (const auto& [id, record] : registry())
    if (record->owner == 0)
      owners.push_back(id);
  for (int id : owners) {
    if (WindowRecord* record = record_of(id); record && record->widget)
      record->widget->close();
    // One that got no close event (a hidden one) goes all the same.
    if (WindowRecord* record = record_of(id))
      destroy_record(record);
  }
}

} // namespace detail

using namespace detail;

bool load_window(const WindowTemplate& tpl, bool modal, int owner_window) {
  bool made = false;
  run_on_ui([&] { made = load_from_template(tpl, modal, owner_window); });
  return made;
}

void destroy_window(int window) {
  auto destroy = [window] {
    if (WindowRecord* record = record_of(window))
      destroy_record(record);
  };
  if (on_ui_thread())
    destroy();
  else
    post_to_ui(destroy);
}

bool window_loaded(int window) { return Store::instance().has_window(window); }

void run_message_loop() {
  if (!on_ui_thread() || registry().empty())
    return;
  QEventLoop loop;
  QEventLoop* outer = message_loop;
  message_loop = &loop;
  loop.exec();
  message_loop = outer;
}

std::uintptr_t window_handle(Control control) {
  std::uintptr_t handle = 0;
  run_on_ui([&] {
    if (QWidget* widget = control_widget(control))
      handle = static_cast<std::uintptr_t>(widget->winId());
  });
  return handle;
}

void bring_to_top(Control control) {
  auto raise = [control] {
    if (QWidget* widget = control_widget(control))
      widget->raise();
  };
  if (on_ui_thread())
    raise();
  else
    post_to_ui(raise);
}

bool register_drop_target(Control drop_object, int window) {
  bool registered = false;
  run_on_ui([&] {
    auto* drop = dynamic_cast<DropView*>(view_of(drop_object));
    WindowRecord* target = record_of(window);
    if (drop == nullptr || target == nullptr || !target->widget || !drop->accepts_files())
      return;
    WindowWidget* widget = target->widget;
    widget->on_files_dropped = drop->on_files_dropped();
    widget->setAcceptDrops(true);
    // Editors take drops of their own in Qt; here the whole window is the
    // one target.
    for (QWidget* child : widget->findChildren<QWidget*>())
      child->setAcceptDrops(false);
    registered = true;
  });
  return registered;
}

} // namespace rt::gui
