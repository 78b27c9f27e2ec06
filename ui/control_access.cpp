// Attributes of one control widget, whatever its kind.

#include "ui/control_access.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTableWidget>
#include <cmath>

#include "ui/graph_control.h"
#include "ui/qt_bridge.h"
#include "ui/tab_chain.h"

namespace {

const std::string* AsString(const AttrValue& v) {
  return std::get_if<std::string>(&v);
}

// The palette role a widget's text is drawn in differs by kind: buttons use ButtonText, labels
// WindowText, input fields Text.
QPalette::ColorRole TextRole(const QWidget* w) {
  if (qobject_cast<const QAbstractButton*>(w)) return QPalette::ButtonText;
  if (qobject_cast<const QLabel*>(w)) return QPalette::WindowText;
  return QPalette::Text;
}

// A decoration: a bare frame, whose frame colour is the colour it shows.
bool IsDecoration(const QWidget* w) {
  return w->metaObject() == &QFrame::staticMetaObject;
}

// The font family a font name stands for.
QString FontFamily(const std::string& name) {
  if (name == kDialogFontName) return QApplication::font().family();
  return QString::fromStdString(name);
}

// For labels and slides the role is Window, which Qt paints only when autoFillBackground is on;
// SetBackgroundColor takes care of that.
QPalette::ColorRole BackgroundRole(const QWidget* w) {
  if (qobject_cast<const QAbstractButton*>(w)) return QPalette::Button;
  if (qobject_cast<const QLabel*>(w) || qobject_cast<const QSlider*>(w)) return QPalette::Window;
  return QPalette::Base;
}

// Slides keep an integer range of value * 10^precision.
int SlidePrecision(const QWidget* w) {
  // Without the property this gives 0, so the slide then moves in whole units.
  return w->property("precision").toInt();
}
// Slide positions per unit of value: precision 2 gives 100, so the value 1.25 sits at position
// 125.
double SlideScale(const QWidget* w) {
  return std::pow(10.0, SlidePrecision(w));
}

// Keeps the exact limits as properties and gives the slider their rounded positions: 0 to 2.5 at
// precision 1 becomes 0 to 25. The precision property must be up to date before the call, since
// the scale comes from it.
void SetSlideRange(QSlider* s, double min, double max) {
  s->setProperty("minValue", min);
  s->setProperty("maxValue", max);
  const double scale = SlideScale(s);
  // A narrower range can move the slider's value, which would otherwise be signalled like a change
  // by the operator.
  QSignalBlocker block(s);
  s->setRange(static_cast<int>(std::lround(min * scale)),
              static_cast<int>(std::lround(max * scale)));
}

// The mode the program set, else what the user-interface file made the control:
// a read-only input is an indicator.
int ModeOf(const QWidget* w) {
  // The stored mode comes first because Hot cannot be told from Normal by looking at the widget.
  const QVariant mode = w->property("ctrlMode");
  if (mode.isValid()) return mode.toInt();
  bool readOnly = false;
  // These widget kinds exclude one another, so at most one of the casts succeeds and sets
  // readOnly.
  if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) readOnly = spin->isReadOnly();
  if (const auto* edit = qobject_cast<const QLineEdit*>(w)) readOnly = edit->isReadOnly();
  if (const auto* box = qobject_cast<const QPlainTextEdit*>(w)) readOnly = box->isReadOnly();
  if (const auto* table = qobject_cast<const QTableWidget*>(w)) {
    // A table has no read-only flag; having no edit triggers stands for it, as in the CtrlMode
    // case of SetWidgetAttribute.
    readOnly = table->editTriggers() == QAbstractItemView::NoEditTriggers;
  }
  return static_cast<int>(readOnly ? CtrlMode::Indicator : CtrlMode::Normal);
}

}  // namespace

// Gives the position relative to the nearest ancestor with a panelHandle property, not to the
// direct parent. A control at (10, 20) in a container at (100, 50) of the panel is reported at
// (110, 70). Without such an ancestor the position within the parent is used.
QRect CtrlGeometry(const QWidget* control) {
  QWidget* panel = nullptr;
  for (QWidget* p = control->parentWidget(); p != nullptr; p = p->parentWidget()) {
    if (p->property("panelHandle").isValid()) {
      panel = p;
      break;
    }
  }
  const QPoint topLeft = panel == nullptr ? control->pos() : control->mapTo(panel, QPoint(0, 0));
  return {topLeft, control->size()};
}

void FitTextMessage(QWidget* w) {
  // Only widgets marked with this property follow their text; others keep the size they were
  // given.
  if (w->property(kSizeToText).toBool()) w->adjustSize();
}

// The caption is a separate label beside the control. A label whose buddy is the control wins;
// otherwise one is looked up by name. The result is null when there is neither, so callers must
// test it.
QLabel* CaptionLabel(const QWidget* control) {
  QWidget* parent = control->parentWidget();
  if (parent == nullptr) return nullptr;
  for (auto* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    if (label->buddy() == control) return label;
  }
  return parent->findChild<QLabel*>(control->objectName() + "_label");
}

// True when the widget already shows this colour in the role, set by the
// attribute before: the live loops set the same colours pass after pass, and a
// new palette costs a style update and a repaint each time.
bool ShowsColour(const QWidget* w, const char* property, QPalette::ColorRole role, int rgb) {
  // An unset property never equals a number, so a colour that merely happens to be in the palette
  // does not count as set.
  if (w->property(property) != QVariant(rgb)) return false;
  const QColor c = ToQColor(rgb);
  const QPalette& pal = w->palette();
  // Setting a role without naming a group changes all three groups, so all three have to match
  // before the update may be skipped.
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    if (pal.color(group, role) != c) return false;
  }
  return true;
}

void SetTextColor(QWidget* w, int rgb) {
  // Both roles written below have to match, or one of them could keep an old colour.
  if (ShowsColour(w, "textColor", TextRole(w), rgb) &&
      ShowsColour(w, "textColor", QPalette::WindowText, rgb)) {
    return;
  }
  QPalette pal = w->palette();
  pal.setColor(TextRole(w), ToQColor(rgb));
  // Some texts, such as that of a check box, are drawn in WindowText even though the widget is a
  // button.
  if (TextRole(w) != QPalette::WindowText) pal.setColor(QPalette::WindowText, ToQColor(rgb));
  w->setPalette(pal);
  // Remembered for ShowsColour, which compares it on the next call.
  w->setProperty("textColor", rgb);
}

void SetBackgroundColor(QWidget* w, int rgb) {
  // For the Window role a matching colour is not enough: with background filling off it would not
  // be seen, so the update goes ahead.
  if (ShowsColour(w, "textBgColor", BackgroundRole(w), rgb) &&
      (BackgroundRole(w) != QPalette::Window || w->autoFillBackground())) {
    return;
  }
  QPalette pal = w->palette();
  pal.setColor(BackgroundRole(w), ToQColor(rgb));
  w->setPalette(pal);
  if (BackgroundRole(w) == QPalette::Window) w->setAutoFillBackground(true);
  w->setProperty("textBgColor", rgb);
}

// In the cases handled here the value is checked before the widget is touched, so UIE_BAD_VALUE
// leaves it unchanged. UIE_BAD_ATTRIBUTE means that this kind of widget does not have the
// attribute.
int SetWidgetAttribute(QWidget* w, Attr attr, const AttrValue& value) {
  int i = 0;
  double d = 0.0;
  const std::string* s = AsString(value);
  auto* spin = qobject_cast<QDoubleSpinBox*>(w);
  auto* slider = qobject_cast<QSlider*>(w);
  switch (attr) {
    case Attr::Dimmed:
      if (!AttrAsInt(value, i)) return UIE_BAD_VALUE;
      w->setEnabled(i == 0);
      // The caption is a sibling, not a child, so Qt does not pass the state on to it; the same
      // holds for visibility below.
      if (QLabel* caption = CaptionLabel(w)) caption->setEnabled(i == 0);
      return UIE_NO_ERROR;
    case Attr::Visible:
      if (!AttrAsInt(value, i)) return UIE_BAD_VALUE;
      w->setVisible(i != 0);
      if (QLabel* caption = CaptionLabel(w)) caption->setVisible(i != 0);
      return UIE_NO_ERROR;
    case Attr::Top:
    case Attr::Left:
    case Attr::Height:
    case Attr::Width: {
      if (!AttrAsInt(value, i)) return UIE_BAD_VALUE;
      const QRect g = CtrlGeometry(w);
      // With a container at (100, 50) the offset is (-100, -50): setting Left to 130 in panel
      // coordinates puts the control at x = 30 in its parent.
      const QPoint offset = w->pos() - g.topLeft();  // panel -> parent coordinates
      QRect r = g;
      // moveTop and moveLeft keep the size, whereas setTop and setLeft would stretch the
      // rectangle.
      if (attr == Attr::Top) r.moveTop(i);
      if (attr == Attr::Left) r.moveLeft(i);
      if (attr == Attr::Height) r.setHeight(std::max(0, i));
      if (attr == Attr::Width) r.setWidth(std::max(0, i));
      w->setGeometry(r.translated(offset));
      return UIE_NO_ERROR;
    }
    case Attr::LabelText: {
      if (s == nullptr) return UIE_BAD_VALUE;
      const QString text = QString::fromStdString(*s);
      // Buttons and labels carry the text themselves. Other controls show it in their caption
      // label, and a graph handles the text itself only when it has no such label.
      if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(text);
      } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(text);
      } else if (QLabel* caption = CaptionLabel(w)) {
        caption->setText(text);
      } else if (auto* g = qobject_cast<GraphControl*>(w)) {
        return g->setAttribute(attr, value);
      }
      // Also keeps the text for a control that has nowhere to show it, so that GetWidgetAttribute
      // can still return it.
      w->setProperty("labelText", text);
      return UIE_NO_ERROR;
    }
    case Attr::TooltipText:
      if (s == nullptr) return UIE_BAD_VALUE;
      w->setToolTip(QString::fromStdString(*s));
      return UIE_NO_ERROR;
    case Attr::HelpText:
      if (s == nullptr) return UIE_BAD_VALUE;
      // Has a side effect on events: with this property set, DeliverEvent passes events of a
      // control without a registered callback to the fallback.
      w->setProperty("helpText", QString::fromStdString(*s));
      return UIE_NO_ERROR;
    case Attr::CallbackName:
      if (s == nullptr) return UIE_BAD_VALUE;
      // Only the name is stored. DeliverEvent looks it up at each event, so the callback may be
      // registered later.
      w->setProperty("callback", QString::fromStdString(*s));
      return UIE_NO_ERROR;
    case Attr::TextColor:
      if (!AttrAsInt(value, i)) return UIE_BAD_VALUE;
      SetTextColor(w, i);
      return UIE_NO_ERROR;
    case Attr::TextBgColor:
      if (!AttrAsInt(value, i)) return UIE_BAD_VALUE;
      SetBackgroundColor(w, i);
      return UIE_NO_ERROR;
    case Attr::FrameColor:
      if (!AttrAsInt(value, i)) return UIE_BAD_VALUE;
      w->setProperty("frameColor", i);
      if (auto* g = qobject_cast<GraphControl*>(w)) g->setAttribute(attr, value);
      // A bare frame has no separate border colour here, so its whole area is filled;
      // GetWidgetAttribute reads the colour back from the palette in the same way.
      if (IsDecoration(w)) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, ToQColor(i));
        w->setPalette(pal);
        w->setAutoFillBackground(true);
      }
      return UIE_NO_ERROR;
    case Attr::TextBold: {
      if (!AttrAsInt(value, i)) return UIE_BAD_VALUE;
      QFont f = w->font();
      f.setBold(i != 0);
      w->setFont(f);
      return UIE_NO_ERROR;
    }
    case Attr::TextFont: {
      if (s == nullptr || s->empty()) return UIE_BAD_VALUE;
      QFont f = w->font();
      f.setFamily(FontFamily(*s));
      w->setFont(f);
      // The name is kept as given, so that reading the attribute returns kDialogFontName and not
      // the family it stood for.
      w->setProperty("textFont", QString::fromStdString(*s));
      FitTextMessage(w);
      return UIE_NO_ERROR;
    }
    case Attr::TextPointSize: {
      if (!AttrAsInt(value, i) || i < 1) return UIE_BAD_VALUE;
      // The platform's point sizes are character heights in pixels, which the
      // fixed text positions of the panels are laid out for.
      QFont f = w->font();
      f.setPixelSize(i);
      w->setFont(f);
      FitTextMessage(w);
      return UIE_NO_ERROR;
    }
    case Attr::CtrlMode: {
      if (!AttrAsInt(value, i) || i < 0 || i > 2) return UIE_BAD_VALUE;
      const bool indicator = i == static_cast<int>(CtrlMode::Indicator);
      // Stored for every kind of widget, as ModeOf prefers it to the read-only state.
      w->setProperty("ctrlMode", i);
      if (spin != nullptr) {
        spin->setReadOnly(indicator);
        spin->setButtonSymbols(indicator ? QAbstractSpinBox::NoButtons
                                         : QAbstractSpinBox::UpDownArrows);
      } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setReadOnly(indicator);
      } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
        t->setReadOnly(indicator);
      } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
        table->setEditTriggers(indicator ? QAbstractItemView::NoEditTriggers
                                         : QAbstractItemView::AllEditTriggers);
      } else {
        // Buttons, slides and other kinds have no read-only state, so as indicators they let mouse
        // events pass through.
        w->setAttribute(Qt::WA_TransparentForMouseEvents, indicator);
      }
      // Comes last, so that it meets the widget with its new mode and read-only state.
      PlaceInTabChain(w);
      return UIE_NO_ERROR;
    }
    case Attr::MinValue:
    case Attr::MaxValue:
    case Attr::Increment:
      if (!AttrAsDouble(value, d)) return UIE_BAD_VALUE;
      if (spin != nullptr) {
        // A new limit can pull the value into range; the blocker keeps that from being signalled
        // as a change of value.
        QSignalBlocker block(spin);
        if (attr == Attr::MinValue) spin->setMinimum(d);
        if (attr == Attr::MaxValue) spin->setMaximum(d);
        if (attr == Attr::Increment) spin->setSingleStep(d);
        return UIE_NO_ERROR;
      }
      if (slider != nullptr) {
        // The limit that stays is taken from the exact property, not worked back from the rounded
        // slider position.
        const double min = slider->property("minValue").toDouble();
        const double max = slider->property("maxValue").toDouble();
        if (attr == Attr::MinValue) SetSlideRange(slider, d, max);
        if (attr == Attr::MaxValue) SetSlideRange(slider, min, d);
        if (attr == Attr::Increment) {
          // At least one position, or the slide could not be stepped: at precision 2 an increment
          // of 0.25 gives 25, while 0.001 rounds to 0 and is raised to 1.
          slider->setSingleStep(std::max(1, static_cast<int>(std::lround(d * SlideScale(slider)))));
        }
        return UIE_NO_ERROR;
      }
      return UIE_BAD_ATTRIBUTE;
    case Attr::Precision:
      if (!AttrAsInt(value, i) || i < 0 || i > 15) return UIE_BAD_VALUE;
      if (spin != nullptr) {
        QSignalBlocker block(spin);
        spin->setDecimals(i);
        return UIE_NO_ERROR;
      }
      if (slider != nullptr) {
        // The value has to be read with the old scale before the precision changes. Position 125
        // at precision 2 is 1.25; at precision 1 it becomes 12.5, rounded to position 13.
        const double v = slider->value() / SlideScale(slider);
        slider->setProperty("precision", i);
        SetSlideRange(slider, slider->property("minValue").toDouble(),
                      slider->property("maxValue").toDouble());
        // SetSlideRange blocks signals only while it runs, so setting the value needs a blocker of
        // its own.
        QSignalBlocker block(slider);
        slider->setValue(static_cast<int>(std::lround(v * SlideScale(slider))));
        return UIE_NO_ERROR;
      }
      return UIE_BAD_ATTRIBUTE;
    case Attr::NumRows:
    case Attr::NumColumns:
      if (auto* table = qobject_cast<QTableWidget*>(w)) {
        if (!AttrAsInt(value, i) || i < 0) return UIE_BAD_VALUE;
        // Removing rows or columns can move the current cell, which the table would otherwise
        // signal.
        QSignalBlocker block(table);
        if (attr == Attr::NumRows) table->setRowCount(i);
        if (attr == Attr::NumColumns) table->setColumnCount(i);
        return UIE_NO_ERROR;
      }
      return UIE_BAD_ATTRIBUTE;
    default:
      // What is left is meant for graphs, which check the attribute and its value themselves.
      // Read-only attributes such as NumItems end up here too.
      if (auto* g = qobject_cast<GraphControl*>(w)) return g->setAttribute(attr, value);
      return UIE_BAD_ATTRIBUTE;
  }
}

// Mirrors SetWidgetAttribute. The assigned type decides what the variant holds: int for flags,
// colours, sizes and counts, double for limits and increments, string for texts. In the cases
// handled here an error leaves value as it was.
int GetWidgetAttribute(const QWidget* w, Attr attr, AttrValue& value) {
  const auto* spin = qobject_cast<const QDoubleSpinBox*>(w);
  const auto* slider = qobject_cast<const QSlider*>(w);
  const QRect g = CtrlGeometry(w);
  switch (attr) {
    case Attr::Dimmed:
      // Qt also reports a control as disabled while a widget around it is disabled, so this can be
      // 1 without the control having been dimmed itself.
      value = w->isEnabled() ? 0 : 1;
      return UIE_NO_ERROR;
    case Attr::Visible:
      // Reports the control's own setting, so a control on a panel that is not shown yet still
      // counts as visible.
      value = w->isHidden() ? 0 : 1;
      return UIE_NO_ERROR;
    case Attr::Top:
      value = g.top();
      return UIE_NO_ERROR;
    case Attr::Left:
      value = g.left();
      return UIE_NO_ERROR;
    case Attr::Height:
      value = g.height();
      return UIE_NO_ERROR;
    case Attr::Width:
      value = g.width();
      return UIE_NO_ERROR;
    case Attr::LabelText:
      // Same order as in the setter, so the text is read from where it was written.
      if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        value = b->text().toStdString();
      } else if (const auto* l = qobject_cast<const QLabel*>(w)) {
        value = l->text().toStdString();
      } else if (const QLabel* caption = CaptionLabel(w)) {
        value = caption->text().toStdString();
      } else {
        value = w->property("labelText").toString().toStdString();
      }
      return UIE_NO_ERROR;
    case Attr::TooltipText:
      value = w->toolTip().toStdString();
      return UIE_NO_ERROR;
    case Attr::HelpText:
      value = w->property("helpText").toString().toStdString();
      return UIE_NO_ERROR;
    case Attr::CallbackName:
      value = w->property("callback").toString().toStdString();
      return UIE_NO_ERROR;
    case Attr::TextColor:
      // Taken from the palette, so a control whose colour was never set reports the one it
      // inherits.
      value = FromQColor(w->palette().color(TextRole(w)));
      return UIE_NO_ERROR;
    case Attr::TextBgColor:
      value = FromQColor(w->palette().color(BackgroundRole(w)));
      return UIE_NO_ERROR;
    case Attr::FrameColor:
      if (IsDecoration(w)) {
        value = FromQColor(w->palette().color(QPalette::Window));
      } else {
        value = w->property("frameColor").toInt();
      }
      return UIE_NO_ERROR;
    case Attr::TextBold:
      value = w->font().bold() ? 1 : 0;
      return UIE_NO_ERROR;
    case Attr::TextFont: {
      const QVariant name = w->property("textFont");
      // A font that was never set by name is reported by its actual family.
      value = name.isValid() ? name.toString().toStdString() : w->font().family().toStdString();
      return UIE_NO_ERROR;
    }
    case Attr::TextPointSize:
      // QFontInfo gives the height in use; QFont::pixelSize() would be -1 for a font whose size
      // was set in points.
      value = QFontInfo(w->font()).pixelSize();
      return UIE_NO_ERROR;
    case Attr::CtrlMode:
      value = ModeOf(w);
      return UIE_NO_ERROR;
    case Attr::MinValue:
      if (spin != nullptr) {
        value = spin->minimum();
        return UIE_NO_ERROR;
      }
      if (slider != nullptr) {
        value = slider->property("minValue").toDouble();
        return UIE_NO_ERROR;
      }
      return UIE_BAD_ATTRIBUTE;
    case Attr::MaxValue:
      if (spin != nullptr) {
        value = spin->maximum();
        return UIE_NO_ERROR;
      }
      if (slider != nullptr) {
        value = slider->property("maxValue").toDouble();
        return UIE_NO_ERROR;
      }
      return UIE_BAD_ATTRIBUTE;
    case Attr::Increment:
      if (spin != nullptr) {
        value = spin->singleStep();
        return UIE_NO_ERROR;
      }
      if (slider != nullptr) {
        // From positions back to units: a step of 25 at precision 2 is 0.25. The scale is a
        // double, so nothing is cut off.
        value = slider->singleStep() / SlideScale(slider);
        return UIE_NO_ERROR;
      }
      return UIE_BAD_ATTRIBUTE;
    case Attr::Precision:
      if (spin != nullptr) {
        value = spin->decimals();
        return UIE_NO_ERROR;
      }
      if (slider != nullptr) {
        value = SlidePrecision(slider);
        return UIE_NO_ERROR;
      }
      return UIE_BAD_ATTRIBUTE;
    case Attr::NumItems:
      if (const auto* c = qobject_cast<const QComboBox*>(w)) {
        value = c->count();
        return UIE_NO_ERROR;
      }
      return UIE_BAD_ATTRIBUTE;
    case Attr::NumRows:
      if (const auto* t = qobject_cast<const QTableWidget*>(w)) {
        value = t->rowCount();
        return UIE_NO_ERROR;
      }
      return UIE_BAD_ATTRIBUTE;
    case Attr::NumColumns:
      if (const auto* t = qobject_cast<const QTableWidget*>(w)) {
        value = t->columnCount();
        return UIE_NO_ERROR;
      }
      return UIE_BAD_ATTRIBUTE;
    default:
      if (const auto* graph = qobject_cast<const GraphControl*>(w))
        return graph->getAttribute(attr, value);
      return UIE_BAD_ATTRIBUTE;
  }
}
