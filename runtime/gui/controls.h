#pragma once
// The widget of each kind of control and how it mirrors the property store.
// User-interface thread only.
#include "runtime/gui/gui.h"
#include "runtime/gui/store.h"

#include <QObject>

class QWidget;

namespace rt::gui::detail {

// One control: its widget and the behaviour the runtime gives it. A child
// object of its window's widget, so it goes when the window goes.
class View : public QObject {
public:
  View(Control control, QObject* owner) : QObject(owner), control_(control) {}
  Control control() const { return control_; }
  // nullptr for the drop target, which has no widget.
  virtual QWidget* widget() const = 0;
  // Brings the widget up to date with the store's value of one property.
  virtual void apply(int index, const Slot& slot);

protected:
  void apply_geometry(const Slot& slot);
  Control control_;
};

// The drag-and-drop object: what it accepts and the handler for files.
class DropView : public View {
public:
  DropView(Control control, const ControlTemplate& tpl, QObject* owner);
  QWidget* widget() const override { return nullptr; }
  void apply(int, const Slot&) override {}
  bool accepts_files() const { return accepts_files_; }
  TextHandler on_files_dropped() const { return on_files_dropped_; }

private:
  bool accepts_files_;
  TextHandler on_files_dropped_;
};

// Makes the control's widget inside `parent` (the window or a shape box) and
// shows the slot's initial state. The view is owned by `owner`.
View* make_view(Control control, const ControlTemplate& tpl, const Slot& slot, QWidget* parent,
                QObject* owner);

// The slot a template starts a control with.
Slot initial_slot(const ControlTemplate& tpl);

} // namespace rt::gui::detail
