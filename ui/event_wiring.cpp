// Turns Qt's signals, mouse and focus events into the program's events.
// Programmatic changes (SetCtrlVal and friends) block the signals, so only the
// operator's actions arrive here, as in the original platform.

#include "ui/event_wiring.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>

#include "ui/events.h"
#include "ui/led_control.h"
#include "ui/list_control.h"
#include "ui/qt_bridge.h"

namespace {

// Set while the operator has typed into an editable combo box since its last commit.
constexpr const char* kEdited = "operatorEdited";

bool HasCallback(QWidget* w) {
  return !w->property("callback").toString().isEmpty();
}

// A control that answers clicks itself: it has a callback or a help text.
bool AnswersClicks(QWidget* w) {
  return HasCallback(w) || w->property("helpText").isValid();
}

// The widget that carries the control number, from any widget inside a control.
QWidget* ControlRoot(QWidget* w) {
  for (; w != nullptr; w = w->parentWidget()) {
    if (w->property("ctrlNumber").isValid()) return w;
    if (w->property("panelHandle").isValid()) return nullptr;
  }
  return nullptr;
}

void Deliver(QWidget* control, int event, int d1 = 0, int d2 = 0) {
  const auto [panel, number] = CtrlHandleOf(control);
  if (panel > 0) DeliverEvent(panel, number, event, d1, d2);
}

// A control other than a table offers the menu items the program gave it on
// a right click, unless the right click belongs to something else: the help
// popup of a control with a help text, or a press while another button holds
// (a cursor being dragged).
bool OffersOwnMenu(QWidget* control, const QMouseEvent* e) {
  if (qobject_cast<QTableWidget*>(control) != nullptr) return false;
  if (!control->property("helpText").toString().isEmpty()) return false;
  if ((e->buttons() & ~Qt::RightButton) != Qt::NoButton) return false;
  return HasCtrlMenuItems(control);
}

class EventFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        return mouse(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event));
      case QEvent::Close:
        return close(static_cast<QWidget*>(watched), event);
      default:
        return false;
    }
  }

 private:
  // A press the inner widget does not take travels up to its parents, and Qt
  // hands each parent a fresh copy of the event; it must reach the program
  // once. A copy has the original's type, button, time and place, and goes to
  // a widget above the one that saw the original.
  bool seenBefore(QWidget* target, const QMouseEvent* e) {
    const Press press{e->type(), e->button(), e->timestamp(), e->globalPosition()};
    const bool same = press == last_ && lastTarget_ != nullptr && lastTarget_ != target &&
                      target->isAncestorOf(lastTarget_);
    if (!same) {
      last_ = press;
      lastTarget_ = target;
    }
    return same;
  }

  bool mouse(QWidget* target, QMouseEvent* e) {
    if (!target->isWidgetType() || seenBefore(target, e)) return false;
    const bool dbl = e->type() == QEvent::MouseButtonDblClick;
    int ev = EVENT_NONE;
    if (e->button() == Qt::LeftButton) ev = EVENT_LEFT_CLICK;
    if (e->button() == Qt::RightButton) ev = dbl ? EVENT_RIGHT_DOUBLE_CLICK : EVENT_RIGHT_CLICK;
    if (ev == EVENT_NONE) return false;
    QWidget* control = ControlRoot(target);
    // A dimmed control takes no input: Qt shows its filter the press all the same.
    if (control != nullptr && !control->isEnabled()) return false;
    const QPoint globalPos = e->globalPosition().toPoint();
    if (control == nullptr || !AnswersClicks(control)) {
      // A click on the panel itself, or on a control without a callback of
      // its own (a label, a read-only text), is the panel's click.
      const auto [panel, number] = CtrlHandleOf(target);
      (void)number;
      if (panel > 0) DeliverEvent(panel, 0, ev, 0, 0);
      if (ev == EVENT_RIGHT_CLICK && control != nullptr && OffersOwnMenu(control, e)) {
        ShowCtrlMenu(control, globalPos);
        return true;
      }
      return false;
    }
    const auto [panel, number] = CtrlHandleOf(control);
    const int handled = DeliverEvent(panel, number, ev, 0, 0);
    if (ev == EVENT_RIGHT_CLICK) {
      if (handled == 0 &&
          (qobject_cast<QTableWidget*>(control) != nullptr || OffersOwnMenu(control, e))) {
        ShowCtrlMenu(control, globalPos);
      }
      return true;  // no default context menus on controls
    }
    return false;
  }

  bool close(QWidget* target, QEvent* e) {
    const QVariant handle = target->property("panelHandle");
    if (!handle.isValid() || !HasCallback(target)) return false;
    e->ignore();  // the program decides; it quits the loop or hides the panel
    DeliverEvent(handle.toInt(), 0, EVENT_CLOSE, 0, 0);
    return true;
  }

  struct Press {
    QEvent::Type type = QEvent::None;
    Qt::MouseButton button = Qt::NoButton;
    quint64 timestamp = 0;
    QPointF globalPos;
    friend bool operator==(const Press&, const Press&) = default;
  };
  Press last_;
  QPointer<QWidget> lastTarget_;
};

EventFilter* Filter() {
  static EventFilter* filter = [] {
    auto* f = new EventFilter(QCoreApplication::instance());
    // Focus leaving a control or a panel.
    QObject::connect(qApp, &QApplication::focusChanged, f, [](QWidget* old, QWidget* now) {
      if (old == nullptr) return;
      QWidget* oldCtrl = ControlRoot(old);
      QWidget* newCtrl = now == nullptr ? nullptr : ControlRoot(now);
      if (oldCtrl != nullptr && oldCtrl != newCtrl) Deliver(oldCtrl, EVENT_LOST_FOCUS);
      // Every panel that held the focus and no longer does.
      for (QWidget* p = old; p != nullptr; p = p->parentWidget()) {
        const QVariant handle = p->property("panelHandle");
        if (!handle.isValid()) continue;
        if (now != nullptr && p->isAncestorOf(now)) break;
        if (HasCallback(p)) DeliverEvent(handle.toInt(), 0, EVENT_LOST_FOCUS, 0, 0);
      }
    });
    return f;
  }();
  return filter;
}

void FilterTree(QWidget* w) {
  w->installEventFilter(Filter());
  for (auto* child : w->findChildren<QWidget*>()) child->installEventFilter(Filter());
}

}  // namespace

void WirePanel(QWidget* panel) {
  panel->installEventFilter(Filter());
  if (panel->focusPolicy() == Qt::NoFocus) panel->setFocusPolicy(Qt::ClickFocus);
}

void WireControl(QWidget* control) {
  FilterTree(control);
  if (qobject_cast<QTableWidget*>(control) == nullptr) {
    control->setContextMenuPolicy(Qt::NoContextMenu);
    for (auto* child : control->findChildren<QWidget*>()) {
      child->setContextMenuPolicy(Qt::NoContextMenu);
    }
  } else {
    control->setContextMenuPolicy(Qt::PreventContextMenu);
  }

  if (auto* tabs = qobject_cast<QTabWidget*>(control)) {
    tabs->setProperty("lastPage", tabs->currentIndex());
    QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [tabs](int page) {
      const int old = tabs->property("lastPage").toInt();
      tabs->setProperty("lastPage", page);
      Deliver(tabs, EVENT_ACTIVE_TAB_CHANGE, old, page);
    });
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    QObject::connect(combo, &QComboBox::activated, combo, [combo] {
      // An edit that ends on a listed entry commits here, and only here.
      if (QLineEdit* edit = combo->lineEdit()) edit->setProperty(kEdited, false);
      Deliver(combo, EVENT_VAL_CHANGED);
      Deliver(combo, EVENT_COMMIT);
    });
    if (QLineEdit* edit = combo->lineEdit()) {
      // The completer writes the rest of a listed entry into the field, which
      // clears its modified flag: the operator's own typing is what counts.
      QObject::connect(edit, &QLineEdit::textEdited, combo,
                       [edit] { edit->setProperty(kEdited, true); });
      QObject::connect(edit, &QLineEdit::editingFinished, combo, [combo, edit] {
        if (!edit->property(kEdited).toBool()) return;
        edit->setProperty(kEdited, false);
        Deliver(combo, EVENT_COMMIT);
      });
    }
  } else if (auto* list = qobject_cast<ListControl*>(control)) {
    QObject::connect(list, &ListControl::rowChosen, list,
                     [list] { Deliver(list, EVENT_VAL_CHANGED); });
  } else if (qobject_cast<LedControl*>(control) != nullptr) {
    // an indicator: no events of its own
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    QObject::connect(button, &QAbstractButton::clicked, button, [button] {
      if (button->isCheckable()) Deliver(button, EVENT_VAL_CHANGED);
      Deliver(button, EVENT_COMMIT);
    });
  } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(control)) {
    spin->setKeyboardTracking(false);
    QObject::connect(spin, &QDoubleSpinBox::valueChanged, spin, [spin] {
      Deliver(spin, EVENT_VAL_CHANGED);
      Deliver(spin, EVENT_COMMIT);
    });
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit] {
      if (!edit->isModified()) return;
      edit->setModified(false);
      Deliver(edit, EVENT_COMMIT);
    });
  } else if (auto* slider = qobject_cast<QSlider*>(control)) {
    QObject::connect(slider, &QSlider::valueChanged, slider, [slider] {
      Deliver(slider, EVENT_VAL_CHANGED);
      if (!slider->isSliderDown()) Deliver(slider, EVENT_COMMIT);
    });
    QObject::connect(slider, &QSlider::sliderReleased, slider,
                     [slider] { Deliver(slider, EVENT_COMMIT); });
  } else if (auto* table = qobject_cast<QTableWidget*>(control)) {
    QObject::connect(table, &QTableWidget::cellChanged, table, [table](int row, int column) {
      Deliver(table, EVENT_VAL_CHANGED, row + 1, column + 1);
      Deliver(table, EVENT_COMMIT, row + 1, column + 1);
    });
    QObject::connect(
        table->verticalHeader(), &QHeaderView::sectionClicked, table,
        [table](int row) { Deliver(table, EVENT_TABLE_ROW_COL_LABEL_CLICK, row + 1, 0); });
    QObject::connect(
        table->horizontalHeader(), &QHeaderView::sectionClicked, table,
        [table](int column) { Deliver(table, EVENT_TABLE_ROW_COL_LABEL_CLICK, 0, column + 1); });
  }
}
