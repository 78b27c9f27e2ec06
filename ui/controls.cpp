// Values, attributes and list items of controls.

#include "ui/controls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTextCursor>
#include <cmath>

#include "ui/control_access.h"
#include "ui/event_wiring.h"
#include "ui/field_style.h"
#include "ui/frame_values.h"
#include "ui/led_control.h"
#include "ui/panel_registry.h"
#include "ui/qt_bridge.h"

namespace {

// Sets and reads the values, attributes and list items of Qt widgets that callers name by panel
// handle and control number. A call first looks the widget up, then picks its branch by
// qobject_cast, so one function serves many kinds of control. The value setters offer a new value
// to the deferral first; the value getters bring a waiting value into the widget before they read
// it. A slide holds whole steps, 10 to the power of its "precision" per unit, so 2.5 at precision
// 2 is step 250. A ring has one more state: a held number outside its list, kept as a property
// while no item is current.
double SlideScale(const QWidget* w) {
  return std::pow(10.0, w->property("precision").toInt());
}

// Ring items carry their value as item data; the index when the file gives none.
double ItemValue(const QComboBox* c, int index) {
  const QVariant v = c->itemData(index);
  return v.isValid() ? v.toDouble() : static_cast<double>(index);
}

// The comparison is exact, with no tolerance, and the first of several items with the same value
// wins; -1 means no item matches.
int FindItemByValue(const QComboBox* c, double value) {
  for (int i = 0; i < c->count(); ++i) {
    if (ItemValue(c, i) == value) return i;
  }
  return -1;
}

// A ring keeps a number none of its items has in this property (see SetCtrlVal).
constexpr const char* kUnlistedValue = "unlistedValue";

// Setting an invalid QVariant removes a dynamic property, which is what the isValid() test in
// GetCtrlValNumber relies on. The placeholder goes with it, because it shows the same number.
void ForgetUnlistedValue(QComboBox* c) {
  c->setProperty(kUnlistedValue, QVariant());
  c->setPlaceholderText(QString());
}

// Attributes that change or depend on how a value is shown: a value deferred
// to the next repaint is set before them. Colours, dimming and the like are
// independent of it (the live loops set them with every record).
bool TouchesValue(Attr attr) {
  switch (attr) {
    case Attr::TextColor:
    case Attr::TextBgColor:
    case Attr::FrameColor:
    case Attr::Dimmed:
    case Attr::Visible:
    case Attr::TextBold:
    case Attr::TooltipText:
    case Attr::HelpText:
    case Attr::CallbackName:
      return false;
    default:
      // An attribute not named above counts as touching the value, so a new one brings the waiting
      // value in first until it is listed as independent.
      return true;
  }
}

// Whole numbers print without a point or exponent: 3.0 gives "3". Others get up to 15 significant
// digits, which hides binary rounding, so 0.1 + 0.2 gives "0.3". The limit of 1e15 keeps the cast
// well inside long long, and 1e15 itself already prints as "1e+15".
std::string NumberText(double value) {
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
    return std::to_string(static_cast<long long>(value));
  }
  return QString::number(value, 'g', 15).toStdString();
}

}  // namespace

// Completes a widget according to its kind. Rings get a number for every item, slides an integer
// range, spin boxes their entry behaviour; a widget that matches no branch goes to PrepareTable.
void PrepareControl(QWidget* control) {
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    const QStringList values =
        combo->property("itemValues").toString().split(',', Qt::SkipEmptyParts);
    for (int i = 0; i < combo->count(); ++i) {
      // Item data that is already there wins over the "itemValues" list.
      if (combo->itemData(i).isValid()) continue;
      bool ok = false;
      // An item past the end of the list, or one whose entry is not a number, leaves ok false and
      // takes its index. With "10,20" and three items the values are 10, 20 and 2.
      const double v = i < values.size() ? values[i].trimmed().toDouble(&ok) : 0.0;
      combo->setItemData(i, ok ? v : static_cast<double>(i));
    }
    // An item picked by the operator ends a held unlisted value.
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo](int index) {
      // Index -1 is left out because it is the very state in which an unlisted value is held.
      if (index >= 0) ForgetUnlistedValue(combo);
    });
  } else if (auto* slider = qobject_cast<QSlider*>(control)) {
    if (!slider->property("precision").isValid()) slider->setProperty("precision", 0);
    // The limits in user units are saved before setRange below replaces the widget's own with
    // scaled steps. Since they are stored only once, preparing the slide again computes the same
    // range.
    if (!slider->property("minValue").isValid()) slider->setProperty("minValue", slider->minimum());
    if (!slider->property("maxValue").isValid()) slider->setProperty("maxValue", slider->maximum());
    const double scale = SlideScale(slider);
    // Changing the range can move the slider's value, which would otherwise emit valueChanged.
    QSignalBlocker block(slider);
    // With limits 0 and 2.5 and precision 2 the slider runs from 0 to 250.
    slider->setRange(
        static_cast<int>(std::lround(slider->property("minValue").toDouble() * scale)),
        static_cast<int>(std::lround(slider->property("maxValue").toDouble() * scale)));
  } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(control)) {
    // With tracking off, valueChanged comes when an entry is finished and not after each typed
    // digit. Until then value() keeps the old number, which SetCtrlValNumber takes into account.
    spin->setKeyboardTracking(false);
  } else if (auto* field = qobject_cast<QLineEdit*>(control)) {
    DrawFieldPanelFromCache(field);
  } else {
    PrepareTable(control);
  }
}

// Writes a number in the form the widget needs: directly, as slider steps, as a ring item, as a
// checked state or, for the remaining kinds, as text through SetCtrlVal.
int SetCtrlValNumber(int panel, int control, double value) {
  QWidget* w = CtrlWidget(panel, control);
  if (w == nullptr) return MissingCtrlError(panel);
  // A value taken over by the deferral is reported as success, and the widget is not touched here.
  if (DeferNumber(w, value)) return UIE_NO_ERROR;
  // An older waiting value goes in first, so that it cannot land on top of the new one later.
  ApplyDeferredValue(w);
  // Setting a value from the program must not look like an operator's action. It also silences the
  // handler connected in PrepareControl, so the ring branches have to call ForgetUnlistedValue
  // themselves.
  QSignalBlocker block(w);
  if (auto* spin = qobject_cast<QDoubleSpinBox*>(w)) {
    // The same value over the same text changes nothing, but would lay the
    // text out again: the live loops set their indicators every pass. Text
    // the operator has typed and not yet entered is replaced as before; text
    // nobody has typed into shows the value (looked at first: it is cheap).
    const auto* field = spin->findChild<const QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    // Without an inner line edit to ask, the text counts as typed into, so it is compared.
    const bool typedInto = field == nullptr || field->isModified();
    // If the box holds 5 and the operator has typed 7 without entering it, value() is still 5 but
    // the text differs, so setting 5 again restores the text.
    if (spin->value() != value || (typedInto && spin->cleanText() != spin->textFromValue(value))) {
      spin->setValue(value);
    }
  } else if (auto* slider = qobject_cast<QSlider*>(w)) {
    // Rounding instead of truncating matters because a product such as 0.29 * 100 can fall just
    // below the whole step.
    slider->setValue(static_cast<int>(std::lround(value * SlideScale(slider))));
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    const int index = FindItemByValue(combo, value);
    if (index >= 0) {
      // A leftover number would stay hidden while an item is current, but would be read back as
      // soon as no item is.
      ForgetUnlistedValue(combo);
      combo->setCurrentIndex(index);
    } else if (combo->isEditable() || !std::isfinite(value)) {
      // Refused before anything is changed, so the ring keeps what it showed. NaN ends up here
      // because it equals no item.
      return UIE_BAD_VALUE;
    } else {
      combo->setProperty(kUnlistedValue, value);
      // QComboBox draws its placeholder when no item is current, which makes the held number
      // visible.
      combo->setPlaceholderText(QString::fromStdString(NumberText(value)));
      combo->setCurrentIndex(-1);
    }
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    // A plain push button has no state to set; for a checkable one any value other than zero means
    // on.
    if (!button->isCheckable()) return UIE_BAD_VALUE;
    button->setChecked(value != 0.0);
  } else {
    // Line edits, labels and text boxes arrive here, and a text box appends the number. The
    // temporary string lives until the call returns, so the view into it stays valid.
    return SetCtrlVal(panel, control, std::string_view(NumberText(value)));
  }
  return UIE_NO_ERROR;
}

// Writes text in the way the kind of widget allows. Spin boxes and sliders accept no text and
// return UIE_BAD_VALUE, as does a button that is not a QPushButton.
int SetCtrlVal(int panel, int control, std::string_view text) {
  QWidget* w = CtrlWidget(panel, control);
  if (w == nullptr) return MissingCtrlError(panel);
  const QString t = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  if (DeferText(w, t)) return UIE_NO_ERROR;
  // For a text box the order also shows on screen: text that is still waiting has to be appended
  // before this one.
  ApplyDeferredValue(w);
  QSignalBlocker block(w);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    edit->setText(t);
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    label->setText(t);
    FitTextMessage(label);
  } else if (auto* box = qobject_cast<QPlainTextEdit*>(w)) {
    // A text box collects what is written to it.
    QTextCursor cursor(box->document());
    // The insertion uses a cursor of its own, so text goes to the end wherever the operator's
    // cursor stands. The visible cursor then follows, to scroll the newest text into view.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(t);
    box->moveCursor(QTextCursor::End);
    box->ensureCursorVisible();
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    if (combo->isEditable()) {
      combo->setEditText(t);
    } else {
      // findText matches the whole label, case included. An unknown label is refused and leaves
      // the current item and any held number alone.
      const int index = combo->findText(t);
      if (index < 0) return UIE_BAD_VALUE;
      ForgetUnlistedValue(combo);
      combo->setCurrentIndex(index);
    }
  } else if (auto* button = qobject_cast<QPushButton*>(w)) {
    button->setText(t);
  } else {
    return UIE_BAD_VALUE;
  }
  return UIE_NO_ERROR;
}

// Reads the number a control stands for. On an error the caller's variable is left unchanged.
int GetCtrlValNumber(int panel, int control, double& value) {
  QWidget* w = CtrlWidget(panel, control);
  if (w == nullptr) return MissingCtrlError(panel);
  ApplyDeferredValue(w);
  if (auto* spin = qobject_cast<QDoubleSpinBox*>(w)) {
    value = spin->value();
  } else if (auto* slider = qobject_cast<QSlider*>(w)) {
    // The inverse of the scaling on setting: step 250 at precision 2 gives 2.5.
    value = slider->value() / SlideScale(slider);
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    // A current item comes before a held number, which counts only while nothing is selected. An
    // empty ring without a held number has no value to give.
    if (combo->currentIndex() >= 0) {
      value = ItemValue(combo, combo->currentIndex());
    } else if (const QVariant held = combo->property(kUnlistedValue); held.isValid()) {
      value = held.toDouble();
    } else {
      return UIE_BAD_VALUE;
    }
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    value = button->isChecked() ? 1.0 : 0.0;
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    value = edit->text().trimmed().toDouble();
  } else {
    return UIE_BAD_VALUE;
  }
  return UIE_NO_ERROR;
}

int GetCtrlVal(int panel, int control, std::string& text) {
  QWidget* w = CtrlWidget(panel, control);
  if (w == nullptr) return MissingCtrlError(panel);
  ApplyDeferredValue(w);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    text = edit->text().toStdString();
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    text = label->text().toStdString();
  } else if (auto* box = qobject_cast<QPlainTextEdit*>(w)) {
    text = box->toPlainText().toStdString();
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    // While an unlisted number is held no item is current, so this text is empty; GetCtrlValNumber
    // still returns the number.
    text = combo->currentText().toStdString();
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    text = button->text().toStdString();
  } else {
    // Spin boxes and sliders get here: their number is read first and then written out by
    // NumberText, without the fixed decimals a spin box displays.
    double v = 0.0;
    const int r = GetCtrlValNumber(panel, control, v);
    if (r < 0) return r;
    text = NumberText(v);
  }
  return UIE_NO_ERROR;
}

int SetCtrlAttribute(int panel, int control, Attr attr, const AttrValue& value) {
  QWidget* w = CtrlWidget(panel, control);
  if (w == nullptr) return MissingCtrlError(panel);
  if (TouchesValue(attr)) ApplyDeferredValue(w);
  return SetWidgetAttribute(w, attr, value);
}

// Shared body of the three getters. An int or double attribute can be read into either number
// type, but text and numbers are not converted into each other: such a request returns
// UIE_BAD_ATTRIBUTE and leaves out unchanged.
template <typename T>
static int GetAttrAs(int panel, int control, Attr attr, T& out) {
  QWidget* w = CtrlWidget(panel, control);
  if (w == nullptr) return MissingCtrlError(panel);
  if (TouchesValue(attr)) ApplyDeferredValue(w);
  AttrValue v;
  const int r = GetWidgetAttribute(w, attr, v);
  if (r < 0) return r;
  // This must be decided at compile time, since assigning a string to a number would not compile.
  if constexpr (std::is_same_v<T, std::string>) {
    if (const auto* s = std::get_if<std::string>(&v)) {
      out = *s;
      return UIE_NO_ERROR;
    }
  } else {
    if (const auto* i = std::get_if<int>(&v)) {
      out = static_cast<T>(*i);
      return UIE_NO_ERROR;
    }
    if (const auto* d = std::get_if<double>(&v)) {
      out = NumberAs<T>(*d);
      return UIE_NO_ERROR;
    }
  }
  return UIE_BAD_ATTRIBUTE;
}

int GetCtrlAttribute(int panel, int control, Attr attr, int& value) {
  return GetAttrAs(panel, control, attr, value);
}
int GetCtrlAttribute(int panel, int control, Attr attr, double& value) {
  return GetAttrAs(panel, control, attr, value);
}
int GetCtrlAttribute(int panel, int control, Attr attr, std::string& value) {
  return GetAttrAs(panel, control, attr, value);
}

// Each output may be null when the caller does not need it.
int GetCtrlBoundingRect(int panel, int control, int* top, int* left, int* height, int* width) {
  QWidget* w = CtrlWidget(panel, control);
  if (w == nullptr) return MissingCtrlError(panel);
  const QRect g = CtrlGeometry(w);
  if (top != nullptr) *top = g.top();
  if (left != nullptr) *left = g.left();
  if (height != nullptr) *height = g.height();
  if (width != nullptr) *width = g.width();
  return UIE_NO_ERROR;
}

int SetActiveCtrl(int panel, int control) {
  QWidget* w = CtrlWidget(panel, control);
  if (w == nullptr) return MissingCtrlError(panel);
  w->setFocus(Qt::OtherFocusReason);
  w->setProperty("activeCtrl", true);
  // The panel remembers the number for GetActiveCtrl, for the case that its focus widget leads to
  // no control.
  if (QWidget* p = PanelWidget(panel)) p->setProperty("activeCtrlNumber", control);
  return UIE_NO_ERROR;
}

// Asks the panel's focus widget first and accepts it only if it belongs to this very panel.
// Otherwise the number last stored by SetActiveCtrl counts, or 0 if there is none.
int GetActiveCtrl(int panel) {
  QWidget* p = PanelWidget(panel);
  if (p == nullptr) return UIE_BAD_PANEL;
  if (QWidget* focus = p->focusWidget()) {
    const auto [owner, number] = CtrlHandleOf(focus);
    if (owner == panel && number > 0) return number;
  }
  return p->property("activeCtrlNumber").toInt();
}

int ResetTextBox(int panel, int control, std::string_view text) {
  QWidget* w = CtrlWidget(panel, control);
  // Waiting text is brought in before the replacement, otherwise it could be appended to the new
  // content afterwards.
  if (w != nullptr) ApplyDeferredValue(w);
  const QString t = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  if (auto* box = qobject_cast<QPlainTextEdit*>(w)) {
    QSignalBlocker block(box);
    box->setPlainText(t);
    return UIE_NO_ERROR;
  }
  // Only a text box needs special treatment, because SetCtrlVal would append to it; the other
  // kinds it accepts have their text replaced anyway.
  return w == nullptr ? MissingCtrlError(panel) : SetCtrlVal(panel, control, text);
}

int InsertListItem(int panel, int control, int index, std::string_view label, double value) {
  auto* combo = CtrlAs<QComboBox>(panel, control);
  if (combo == nullptr) return MissingCtrlError(panel);
  // An index equal to the count is valid too and appends, like -1.
  if (index < -1 || index > combo->count()) return UIE_BAD_INDEX;
  QSignalBlocker block(combo);
  combo->insertItem(index < 0 ? combo->count() : index,
                    QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())), value);
  return UIE_NO_ERROR;
}

int DeleteListItem(int panel, int control, int index, int count) {
  auto* combo = CtrlAs<QComboBox>(panel, control);
  if (combo == nullptr) return MissingCtrlError(panel);
  if (index < 0 || index >= combo->count()) return UIE_BAD_INDEX;
  QSignalBlocker block(combo);
  // A negative count deletes to the end, and a count that is too large is cut there. With 5 items,
  // index 1 and count 2, last is 3 and items 2 and 1 go.
  const int last = count < 0 ? combo->count() : std::min(combo->count(), index + count);
  // Going backwards keeps the indexes still to be removed valid, since each removal shifts the
  // items behind it.
  for (int i = last - 1; i >= index; --i) combo->removeItem(i);
  return UIE_NO_ERROR;
}

int ClearListCtrl(int panel, int control) {
  auto* combo = CtrlAs<QComboBox>(panel, control);
  if (combo == nullptr) return MissingCtrlError(panel);
  QSignalBlocker block(combo);
  // An emptied ring has no current item, so a number still held would be read back as its value.
  ForgetUnlistedValue(combo);
  combo->clear();
  return UIE_NO_ERROR;
}

int GetNumListItems(int panel, int control, int* count) {
  auto* combo = CtrlAs<QComboBox>(panel, control);
  if (combo == nullptr) return MissingCtrlError(panel);
  if (count != nullptr) *count = combo->count();
  return UIE_NO_ERROR;
}

int GetCtrlIndex(int panel, int control, int* index) {
  auto* combo = CtrlAs<QComboBox>(panel, control);
  if (combo == nullptr) return MissingCtrlError(panel);
  if (index != nullptr) *index = combo->currentIndex();
  return UIE_NO_ERROR;
}

int SetCtrlIndex(int panel, int control, int index) {
  auto* combo = CtrlAs<QComboBox>(panel, control);
  if (combo == nullptr) return MissingCtrlError(panel);
  if (index < 0 || index >= combo->count()) return UIE_BAD_INDEX;
  QSignalBlocker block(combo);
  ForgetUnlistedValue(combo);
  combo->setCurrentIndex(index);
  return UIE_NO_ERROR;
}

int GetLabelFromIndex(int panel, int control, int index, std::string& label) {
  auto* combo = CtrlAs<QComboBox>(panel, control);
  if (combo == nullptr) return MissingCtrlError(panel);
  if (index < 0 || index >= combo->count()) return UIE_BAD_INDEX;
  label = combo->itemText(index).toStdString();
  return UIE_NO_ERROR;
}

int GetValueFromIndex(int panel, int control, int index, double& value) {
  auto* combo = CtrlAs<QComboBox>(panel, control);
  if (combo == nullptr) return MissingCtrlError(panel);
  if (index < 0 || index >= combo->count()) return UIE_BAD_INDEX;
  value = ItemValue(combo, index);
  return UIE_NO_ERROR;
}

// Creates the widget, gives it a number and registers it; the return value is that number. Only
// command buttons and text messages use the label.
int NewCtrl(int panel, CtrlKind kind, std::string_view label, int top, int left) {
  QWidget* p = PanelWidget(panel);
  if (p == nullptr) return UIE_BAD_PANEL;
  const QString caption = QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
  QWidget* w = nullptr;
  switch (kind) {
    case CtrlKind::Numeric: {
      auto* spin = new QDoubleSpinBox(p);
      spin->setDecimals(0);
      // QDoubleSpinBox starts with a range of 0 to 99.99 and would clamp larger or negative
      // values.
      spin->setRange(-1e9, 1e9);
      w = spin;
      break;
    }
    case CtrlKind::String:
      w = new QLineEdit(p);
      break;
    case CtrlKind::TextBox:
      w = new QPlainTextEdit(p);
      break;
    case CtrlKind::Ring:
      w = new QComboBox(p);
      break;
    case CtrlKind::CommandButton:
      w = new QPushButton(caption, p);
      break;
    case CtrlKind::Led:
      w = new LedControl(p);
      break;
    case CtrlKind::TextMessage:
      w = new QLabel(caption, p);
      w->setProperty(kSizeToText, true);
      break;
  }
  // The next free number of the panel.
  int number = 1;
  while (CtrlWidget(panel, number) != nullptr) ++number;
  w->setObjectName(QStringLiteral("CTRL%1").arg(number));
  w->setProperty("ctrlNumber", number);
  w->move(left, top);
  w->adjustSize();
  w->show();
  // Registered last, when name, number and position are already in place.
  RegisterControl(w, panel);
  return number;
}

int DiscardCtrl(int panel, int control) {
  QWidget* w = CtrlWidget(panel, control);
  if (w == nullptr) return MissingCtrlError(panel);
  ApplyDeferredValue(w);
  // The widget is destroyed only once the event loop runs again, so a control can be discarded
  // from its own callback. Hiding it and clearing its number take effect at once.
  w->deleteLater();
  w->hide();
  w->setProperty("ctrlNumber", QVariant());
  return UIE_NO_ERROR;
}
