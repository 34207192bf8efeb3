/*
 * Builds the Qt widget for each control template and keeps it in step with the property store.
 * initial_slot makes the starting state; make_view picks a view by kind, then applies geometry and
 * the disabled state. After that, apply carries a property from a slot to the widget, while the
 * signals of edit boxes, radios and sliders carry user input to the store before the program's
 * handler runs. A program's write must not return as user input, so edit boxes and radios raise
 * writing_ around it and sliders listen to signals it does not emit.
 */
#include "runtime/gui/controls.h"

#include "runtime/gui/internal.h"
#include "runtime/text.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <tuple>

namespace rt::gui::detail {

// Handles what the kinds have in common; derived views take their own indices first and pass the
// rest here. Position, size and visibility share one path because whether the widget shows depends
// on its size as well as on its visible flag.
void View::apply(int index, const Slot& slot) {
  QWidget* w = widget();
  if (w == nullptr)
    return;
  switch (index) {
  case prop::left:
  case prop::top:
  case prop::width:
  case prop::height:
  case prop::visible:
    apply_geometry(slot);
    break;
  case prop::disabled:
    w->setEnabled(!slot.disabled);
    break;
  default:
    // The tag and the mouse pointer live in the store only.
    break;
  }
}

void View::apply_geometry(const Slot& slot) {
  QWidget* w = widget();
  // Qt holds no negative sizes; a control of no width or height shows
  // nothing at all, while the store keeps what was written.
  w->setGeometry(slot.left, slot.top, std::max(slot.width, 0), std::max(slot.height, 0));
  // Recomputed on every geometry change: a visible control set to width 0 is hidden, and setting
  // the width to 50 later shows it again without another write to visible.
  w->setVisible(slot.visible && slot.width > 0 && slot.height > 0);
}

DropView::DropView(Control control, const ControlTemplate& tpl, QObject* owner)
    : View(control, owner), accepts_files_(tpl.accepts_files),
      on_files_dropped_(tpl.on_files_dropped) {}

namespace {

QColor qcolor(Rgb c) { return QColor(c.r, c.g, c.b); }

// With neither a height nor bold given, the widget keeps its own font. Otherwise that font is
// copied and only the given traits change, so the family stays as it was.
void set_font(QWidget* w, const ControlTemplate& tpl) {
  if (tpl.font_height <= 0 && !tpl.bold)
    return;
  QFont font = w->font();
  if (tpl.font_height > 0)
    font.setPixelSize(tpl.font_height);
  if (tpl.bold)
    font.setBold(true);
  w->setFont(font);
}

// The colours go into every colour group, so a disabled control still shows
// the colours its template gives it; an edit box leaves the disabled group to
// the style, whose greyed text and background tell the user it takes no input.
void set_colours(QWidget* w, const ControlTemplate& tpl, QPalette::ColorRole text_role,
                 QPalette::ColorRole back_role) {
  QPalette palette = w->palette();
  auto set = [&](QPalette::ColorRole role, Rgb colour) {
    if (tpl.kind != Kind::edit_box) {
      palette.setColor(role, qcolor(colour));
      return;
    }
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
      palette.setColor(group, role, qcolor(colour));
  };
  if (tpl.text_colour)
    set(text_role, *tpl.text_colour);
  if (tpl.back_colour) {
    set(back_role, *tpl.back_colour);
    // Auto-fill paints the widget with the colour of its background role, so the role has to be
    // the one just coloured. Without a back colour neither is touched and the widget keeps its
    // default background.
    w->setBackgroundRole(back_role);
    w->setAutoFillBackground(true);
  }
  w->setPalette(palette);
}

// An index past the end gives a null pixmap, as a picture that cannot be decoded does, so callers
// need only test isNull. An image button with one picture gets null pixmaps for states 1 and 2.
QPixmap picture_at(const ControlTemplate& tpl, std::size_t i) {
  return i < tpl.pictures.size() ? pixmap_of(tpl.pictures[i]) : QPixmap();
}

// ---- edit box ----------------------------------------------------------------

// Holds the line editor and the spin buttons side by side at the size the
// program gives; a layout would impose the editor's own minimum height.
class SpinFrame : public QWidget {
public:
  explicit SpinFrame(QWidget* parent) : QWidget(parent) {}
  QWidget* editor = nullptr;
  QToolButton* up = nullptr;
  QToolButton* down = nullptr;

protected:
  // Reads the three child pointers unchecked, so they must be set before the frame gets its first
  // resize event. At 100 by 21 the buttons are 16 wide, the editor 84, the upper button 10 high
  // and the lower 11, which takes the odd pixel. At width 20 the buttons shrink to 10, half the
  // frame.
  void resizeEvent(QResizeEvent*) override {
    const int buttons = std::min(16, width() / 2);
    editor->setGeometry(0, 0, width() - buttons, height());
    up->setGeometry(width() - buttons, 0, buttons, height() / 2);
    down->setGeometry(width() - buttons, height() / 2, buttons, height() - height() / 2);
  }
};

// Exactly one of line_ and plain_ is set, and the other stays null; the methods choose their
// branch by testing line_. shown_ mirrors the editor's text and is what new text is compared with.
class EditView : public View {
public:
  EditView(Control control, const ControlTemplate& tpl, const Slot& slot, QWidget* parent,
           QObject* owner)
      : View(control, owner), on_change_(tpl.on_change), spin_minimum_(tpl.spin_minimum),
        spin_maximum_(tpl.spin_maximum) {
    // Spin buttons need a single-line box and a range that is not empty; the template's default of
    // 0 to 0 gives none.
    const bool spin = !tpl.multi_line && tpl.spin_maximum > tpl.spin_minimum;
    QWidget* editor_parent = parent;
    SpinFrame* frame = nullptr;
    if (spin) {
      frame = new SpinFrame(parent);
      editor_parent = frame;
    }
    QWidget* editor;
    if (tpl.multi_line) {
      plain_ = new QPlainTextEdit(editor_parent);
      if (!tpl.border)
        plain_->setFrameShape(QFrame::NoFrame);
      plain_->setReadOnly(tpl.read_only);
      editor = plain_;
    } else {
      line_ = new QLineEdit(editor_parent);
      line_->setFrame(tpl.border);
      line_->setReadOnly(tpl.read_only);
      if (tpl.centred)
        line_->setAlignment(Qt::AlignCenter);
      // Only what is typed is checked; a text the program writes stands.
      if (tpl.digits_only)
        line_->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]*")), line_));
      editor = line_;
    }
    set_colours(editor, tpl, QPalette::Text, QPalette::Base);
    set_font(editor, tpl);
    // Runs before the signals are connected, so the initial text reaches neither the store nor the
    // change handler.
    show(slot.text);
    if (line_)
      QObject::connect(line_, &QLineEdit::textChanged, this, [this] { edited(); });
    else
      QObject::connect(plain_, &QPlainTextEdit::textChanged, this, [this] { edited(); });

    if (frame) {
      frame->editor = editor;
      frame->up = new QToolButton(frame);
      frame->down = new QToolButton(frame);
      for (auto [button, arrow, delta] :
           {std::tuple{frame->up, Qt::UpArrow, 1}, std::tuple{frame->down, Qt::DownArrow, -1}}) {
        button->setArrowType(arrow);
        // Holding a button down repeats its clicked signal and so keeps stepping. Refusing focus
        // leaves the keyboard with the editor while the buttons are used.
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        QObject::connect(button, &QToolButton::clicked, this,
                         [this, delta = delta] { step(delta); });
      }
      // box_ is the outermost widget, so moving, hiding or disabling the control acts on the frame
      // and, through it, on the editor and both buttons.
      box_ = frame;
    } else {
      box_ = editor;
    }
  }

  QWidget* widget() const override { return box_; }

  void apply(int index, const Slot& slot) override {
    if (index != prop::content) {
      View::apply(index, slot);
      return;
    }
    // A text the program writes is reported as typing is, so the change
    // handler sees every change to the box's text, whoever made it.
    if (slot.text == shown_)
      return;
    show(slot.text);
    if (on_change_)
      on_change_();
  }

private:
  // Sets the editor's text without reporting it. Both editors emit textChanged from inside the set
  // call, so writing_ must be true around it, or edited would pass the program's text to the store
  // as typed. Callers that want the handler to run call it themselves afterwards.
  void show(const std::string& text) {
    shown_ = text;
    writing_ = true;
    if (line_) {
      line_->setText(qt_text(text));
    } else {
      QString shown = qt_text(text);
      // Only the displayed copy loses its CRs; shown_ keeps the text as given. edited reverses
      // this, so a stored "a\r\nb" shows as "a\nb" and is stored with CR LF again after the user
      // types.
      shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      plain_->setPlainText(shown);
    }
    writing_ = false;
  }

  void edited() {
    if (writing_)
      return;
    if (line_) {
      shown_ = system_text(line_->text());
    } else {
      // The system's multi-line texts end their lines with CR LF.
      QString text = plain_->toPlainText();
      text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
      shown_ = system_text(text);
    }
    // The store is told before the handler runs, so a handler that reads the content back finds
    // the new text.
    Store::instance().user_text(control_, shown_);
    if (on_change_)
      on_change_();
  }

  // The spin buttons step the number the box holds and stop at the range's
  // ends; what the user types is not held to the range.
  void step(int delta) {
    // Starts from the store's content and adds in long long, so a value at the limit of int cannot
    // overflow. With a range of 1 to 10, stepping up from 9 gives 10, and a typed 50 comes back to
    // 10 on either button.
    const long long value = int_value(Store::instance().get_text(control_, prop::content));
    const std::string text =
        int_text(std::clamp<long long>(value + delta, spin_minimum_, spin_maximum_));
    // At an end of the range the text does not change: 10 stepped up clamps to 10, and neither the
    // store nor the handler hears of it.
    if (text == shown_)
      return;
    show(text);
    Store::instance().user_text(control_, text);
    if (on_change_)
      on_change_();
  }

  QWidget* box_ = nullptr;
  QLineEdit* line_ = nullptr;
  QPlainTextEdit* plain_ = nullptr;
  std::string shown_;  // the text the editor holds, in the system's code page
  // True only while show is setting the text; edited ignores signals during that time.
  bool writing_ = false;
  Handler on_change_;
  int spin_minimum_, spin_maximum_;
};

// ---- labels --------------------------------------------------------------------

class LabelView : public View {
public:
  LabelView(Control control, const ControlTemplate& tpl, const Slot& slot, QWidget* parent,
            QObject* owner)
      : View(control, owner), label_(new QLabel(parent)) {
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (tpl.border)
      label_->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Works on a copy so that a transparent label can drop its back colour. set_colours then
    // leaves auto-fill off and what lies behind the label shows through.
    ControlTemplate look = tpl;
    if (tpl.kind == Kind::transparent_label)
      look.back_colour.reset();
    set_colours(label_, look, QPalette::WindowText, QPalette::Window);
    set_font(label_, tpl);
    label_->setText(qt_text(slot.text));
  }
  QWidget* widget() const override { return label_; }
  void apply(int index, const Slot& slot) override {
    if (index == prop::content)
      label_->setText(qt_text(slot.text));
    else
      View::apply(index, slot);
  }

private:
  QLabel* label_;
};

// ---- picture box and shape box ---------------------------------------------------

class PictureWidget : public QWidget {
public:
  PictureWidget(QWidget* parent, QPixmap picture) : QWidget(parent), picture_(std::move(picture)) {
    // The preview player draws into this control through its X11 window.
    setAttribute(Qt::WA_NativeWindow);
  }

protected:
  // Draws the picture unscaled from the top left corner: a larger picture is cut off at the
  // widget's edge and a smaller one leaves the rest unpainted. A null picture draws nothing.
  void paintEvent(QPaintEvent*) override {
    if (picture_.isNull())
      return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
  }

private:
  QPixmap picture_;
};

class ShapeWidget : public QWidget {
public:
  // A missing line colour becomes Rgb{}, which is black, so the outline is always drawn. A missing
  // fill stays empty and the inside is not painted.
  ShapeWidget(QWidget* parent, std::optional<Rgb> line, std::optional<Rgb> fill)
      : QWidget(parent), line_(line.value_or(Rgb{})), fill_(fill) {}

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (fill_)
      painter.fillRect(rect(), qcolor(*fill_));
    painter.setPen(qcolor(line_));
    // A one-pixel outline covers one pixel more than the width and height passed. For a 100 by 40
    // box, passing 99 and 39 puts the far edges on column 99 and row 39, the last visible ones.
    painter.drawRect(0, 0, width() - 1, height() - 1);
  }

private:
  Rgb line_;
  std::optional<Rgb> fill_;
};

// Serves widgets with nothing to mirror beyond the common properties. It does not override apply,
// so a content change falls to the base's default case and leaves the widget as it is.
class PlainView : public View {
public:
  PlainView(Control control, QWidget* widget, QObject* owner)
      : View(control, owner), widget_(widget) {}
  QWidget* widget() const override { return widget_; }

private:
  QWidget* widget_;
};

// ---- buttons -----------------------------------------------------------------------

class ImageButtonWidget : public QAbstractButton {
public:
  ImageButtonWidget(QWidget* parent, std::array<QPixmap, 3> states)
      : QAbstractButton(parent), states_(std::move(states)) {
    // Makes Qt repaint the button when the pointer enters or leaves; otherwise the hovered picture
    // could wait for some other repaint.
    setAttribute(Qt::WA_Hover);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    // Pressed wins over hovered, and a missing state falls through to the next. A pressed button
    // without a pressed picture shows the hovered one if the pointer is over it and that picture
    // exists, else the normal one.
    const QPixmap* shown = &states_[0];
    if (isDown() && !states_[2].isNull())
      shown = &states_[2];
    else if (underMouse() && !states_[1].isNull())
      shown = &states_[1];
    if (shown->isNull())
      return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, *shown);
  }

private:
  std::array<QPixmap, 3> states_;  // normal, hovered, pressed
};

class ButtonView : public View {
public:
  ButtonView(Control control, QAbstractButton* button, Handler on_click, QObject* owner)
      : View(control, owner), button_(button) {
    // The handler is copied into the connection and may be null. With the view as context object,
    // the connection ends when the view is destroyed.
    QObject::connect(button_, &QAbstractButton::clicked, this, [on_click] {
      if (on_click)
        on_click();
    });
  }
  QWidget* widget() const override { return button_; }
  void apply(int index, const Slot& slot) override {
    // Only a button that paints its text shows this; ImageButtonWidget draws its pixmap alone.
    if (index == prop::content)
      button_->setText(qt_text(slot.text));
    else
      View::apply(index, slot);
  }

private:
  QAbstractButton* button_;
};

QAbstractButton* make_super_button(const ControlTemplate& tpl, const Slot& slot, QWidget* parent) {
  auto* button = new QPushButton(parent);
  const QPixmap picture = picture_at(tpl, 0);
  if (!picture.isNull()) {
    button->setIcon(QIcon(picture));
    // Shows the icon at the picture's own size; the style's default icon size would scale a larger
    // picture down.
    button->setIconSize(picture.size());
  }
  button->setText(qt_text(slot.text));
  set_colours(button, tpl, QPalette::ButtonText, QPalette::Button);
  set_font(button, tpl);
  return button;
}

// ---- radio box -----------------------------------------------------------------------

class RadioView : public View {
public:
  RadioView(Control control, const ControlTemplate& tpl, const Slot& slot, QWidget* parent,
            QObject* owner)
      : View(control, owner), radio_(new QRadioButton(parent)) {
    // Radios that share a parent control are one exclusive group: checking
    // one clears the others. Qt's radios among sibling widgets do that alone.
    radio_->setText(qt_text(slot.text));
    set_colours(radio_, tpl, QPalette::WindowText, QPalette::Window);
    QPalette palette = radio_->palette();
    // Repeats the caption colour in the ButtonText role, for styles that draw a radio's caption
    // with that role instead of WindowText.
    palette.setColor(QPalette::ButtonText, palette.color(QPalette::WindowText));
    radio_->setPalette(palette);
    set_font(radio_, tpl);
    // Set before the connections below, so the initial state is not reported as the user's.
    show_checked(slot.checked);
    // toggled also fires on the radio that loses its check when the user picks a sibling, so the
    // store learns of both changes. clicked fires only on the radio pressed, so the handler runs
    // once per click.
    QObject::connect(radio_, &QRadioButton::toggled, this, [this](bool on) {
      if (!writing_)
        Store::instance().user_checked(control_, on);
    });
    // Every click counts, also one on the radio that is already checked.
    QObject::connect(radio_, &QRadioButton::clicked, this, [on_click = tpl.on_click] {
      if (on_click)
        on_click();
    });
  }
  QWidget* widget() const override { return radio_; }
  void apply(int index, const Slot& slot) override {
    if (index == prop::content)
      radio_->setText(qt_text(slot.text));
    else if (index == prop::checked)
      show_checked(slot.checked);
    else
      View::apply(index, slot);
  }

private:
  void show_checked(bool on) {
    if (radio_->isChecked() == on)
      return;
    // setChecked emits toggled at once, so the flag has to be up before the call. Exclusivity is
    // switched back on afterwards so that later clicks still clear the siblings.
    writing_ = true;
    // Qt refuses to uncheck the checked radio of an exclusive group; the
    // program may leave a group with none checked.
    radio_->setAutoExclusive(false);
    radio_->setChecked(on);
    radio_->setAutoExclusive(true);
    writing_ = false;
  }

  QRadioButton* radio_;
  bool writing_ = false;
};

// ---- slider --------------------------------------------------------------------------

class SliderView : public View {
public:
  SliderView(Control control, const ControlTemplate& tpl, const Slot& slot, QWidget* parent,
             QObject* owner)
      : View(control, owner), slider_(new QSlider(Qt::Horizontal, parent)),
        on_change_(tpl.on_change) {
    // The range has to come before the value. A new QSlider runs from 0 to 99, so a position of
    // 150 in a range up to 200 would be cut to 99 if it were set first.
    slider_->setRange(tpl.minimum, tpl.maximum);
    slider_->setPageStep(tpl.page_step);
    slider_->setSingleStep(tpl.line_step);
    slider_->setValue(slot.slider_position);
    // Each user step (a key, a click on the track, each step of a drag)
    // arrives as an action, the release of the thumb as its own signal; a
    // position the program writes arrives as neither.
    QObject::connect(slider_, &QSlider::actionTriggered, this,
                     [this] { moved(slider_->sliderPosition()); });
    // The action handler above reads sliderPosition because Qt emits actionTriggered before it
    // updates value. At the release value has caught up.
    QObject::connect(slider_, &QSlider::sliderReleased, this, [this] { moved(slider_->value()); });
  }
  QWidget* widget() const override { return slider_; }
  void apply(int index, const Slot& slot) override {
    // slider_maximum has the same index as the radio's checked; the view's own kind decides what
    // the number means.
    switch (index) {
    case prop::slider_maximum:
      slider_->setMaximum(slot.slider_maximum);
      // Sets the position again because the old maximum may have held the thumb back. With 150
      // stored and a maximum of 100 the thumb stands at 100; raising the maximum to 200 lets it
      // move to 150.
      slider_->setValue(slot.slider_position);
      break;
    case prop::slider_position:
      // Qt clamps the thumb into the range; the store keeps the value.
      slider_->setValue(slot.slider_position);
      break;
    default:
      View::apply(index, slot);
    }
  }

private:
  // Stores the position first, then calls the handler. Nothing is compared, so the handler can run
  // again for the same position, as when a drag's last step is followed by the release.
  void moved(int position) {
    Store::instance().user_slider_position(control_, position);
    if (on_change_)
      on_change_();
  }

  QSlider* slider_;
  Handler on_change_;
};

// ---- bar -----------------------------------------------------------------------------

class BarView : public View {
public:
  BarView(Control control, const Slot& slot, QWidget* parent, QObject* owner)
      : View(control, owner), bar_(new QProgressBar(parent)) {
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    bar_->setStyleSheet(QStringLiteral(
        "QProgressBar { border: 1px solid rgb(48, 80, 48); border-radius: 3px;"
        " background: rgb(232, 240, 232); }"
        "QProgressBar::chunk { border-radius: 2px; background: qlineargradient("
        "x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 rgb(160, 232, 160), stop: 0.5 rgb(56, 176, 64),"
        " stop: 1 rgb(40, 136, 48)); }"));
    show_position(slot.bar_position);
  }
  QWidget* widget() const override { return bar_; }
  void apply(int index, const Slot& slot) override {
    if (index == prop::bar_position)
      show_position(slot.bar_position);
    else
      View::apply(index, slot);
  }

private:
  // QProgressBar ignores a value outside its range and would keep the old one. Clamping makes 150
  // show as full and -5 as empty.
  void show_position(int position) { bar_->setValue(std::clamp(position, 0, 100)); }
  QProgressBar* bar_;
};

} // namespace

// Only copies template data and needs no widget. Each slot gets the fields of every kind,
// whichever kind it is; the view reads those that concern it.
Slot initial_slot(const ControlTemplate& tpl) {
  Slot slot;
  slot.kind = tpl.kind;
  slot.parent = tpl.parent;
  slot.left = tpl.left;
  slot.top = tpl.top;
  slot.width = tpl.width;
  slot.height = tpl.height;
  // A drop target starts hidden whatever its template says.
  slot.visible = tpl.kind != Kind::drop_target && tpl.visible;
  slot.disabled = tpl.disabled;
  // A null text becomes an empty one; building a std::string from a null pointer is undefined.
  slot.text = tpl.text ? tpl.text : "";
  slot.checked = tpl.checked;
  slot.slider_maximum = tpl.maximum;
  // Limited to 0 to 32767, not to the slider's own range: 40000 is stored as 32767, and a slider
  // with maximum 100 shows its thumb at 100. The bar position on the next line is stored as given
  // and clamped only when shown.
  slot.slider_position = std::clamp(tpl.position, 0, 32767);
  slot.bar_position = tpl.position;
  return slot;
}

// Returns nullptr for a window, so callers must allow for that. A drop target returns early
// because it has no widget to bring up to date.
View* make_view(Control control, const ControlTemplate& tpl, const Slot& slot, QWidget* parent,
                QObject* owner) {
  View* view = nullptr;
  // Each kind needs a case here: one without would leave view null for the calls after the switch.
  switch (tpl.kind) {
  case Kind::window:
    return nullptr;
  case Kind::drop_target:
    return new DropView(control, tpl, owner);
  case Kind::edit_box:
    view = new EditView(control, tpl, slot, parent, owner);
    break;
  case Kind::label:
  case Kind::transparent_label:
    view = new LabelView(control, tpl, slot, parent, owner);
    break;
  case Kind::picture_box:
    view = new PlainView(control, new PictureWidget(parent, picture_at(tpl, 0)), owner);
    break;
  case Kind::shape_box:
    view = new PlainView(control, new ShapeWidget(parent, tpl.line_colour, tpl.back_colour), owner);
    break;
  case Kind::image_button:
    view = new ButtonView(
        control,
        new ImageButtonWidget(parent, {picture_at(tpl, 0), picture_at(tpl, 1), picture_at(tpl, 2)}),
        tpl.on_click, owner);
    break;
  case Kind::super_button:
    view = new ButtonView(control, make_super_button(tpl, slot, parent), tpl.on_click, owner);
    break;
  case Kind::slider:
    view = new SliderView(control, tpl, slot, parent, owner);
    break;
  case Kind::radio_box:
    view = new RadioView(control, tpl, slot, parent, owner);
    break;
  case Kind::bar:
    view = new BarView(control, slot, parent, owner);
    break;
  }
  // One call with left is enough, as apply_geometry reads position, size and visibility together.
  // Text, checked state and positions were already shown by the constructors.
  view->apply(prop::left, slot);  // geometry and visibility
  view->apply(prop::disabled, slot);
  return view;
}

} // namespace rt::gui::detail
