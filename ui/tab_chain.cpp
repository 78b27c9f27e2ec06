/*
 * Decides from a control's present state whether Tab stops at it. A display is reduced to click
 * focus, its former policy kept in a property on the widget; once the control is an input again,
 * the policy is restored from there.
 */
#include "ui/tab_chain.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVariant>

#include "ui/attributes.h"

namespace {

// The policy a control had before it became a display, to give back when it
// is an input again.
constexpr const char* kInputFocusPolicy = "inputFocusPolicy";

bool IsDisplay(const QWidget* w) {
  // The ctrlMode property settles the matter only for Indicator; any other mode falls through to
  // the widget's own read-only state.
  const QVariant mode = w->property("ctrlMode");
  if (mode.isValid() && mode.toInt() == static_cast<int>(CtrlMode::Indicator)) return true;
  if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) return spin->isReadOnly();
  if (const auto* edit = qobject_cast<const QLineEdit*>(w)) return edit->isReadOnly();
  if (const auto* box = qobject_cast<const QPlainTextEdit*>(w)) return box->isReadOnly();
  if (const auto* view = qobject_cast<const QAbstractItemView*>(w)) {
    return view->editTriggers() == QAbstractItemView::NoEditTriggers;
  }
  return false;
}

}  // namespace

void PlaceInTabChain(QWidget* control) {
  if (auto* view = qobject_cast<QAbstractItemView*>(control)) view->setTabKeyNavigation(false);
  const QVariant saved = control->property(kInputFocusPolicy);
  if (IsDisplay(control)) {
    // Saved once only: a second call on a display would otherwise store ClickFocus as the input
    // policy.
    if (!saved.isValid()) {
      control->setProperty(kInputFocusPolicy, static_cast<int>(control->focusPolicy()));
    }
    // Controls the file shuts out of focus stay out.
    if (control->focusPolicy() != Qt::NoFocus) control->setFocusPolicy(Qt::ClickFocus);
  } else if (saved.isValid()) {
    control->setFocusPolicy(static_cast<Qt::FocusPolicy>(saved.toInt()));
    control->setProperty(kInputFocusPolicy, QVariant());
  }
}

void PlaceControlsInTabChain(QWidget* panel) {
  for (QWidget* w : panel->findChildren<QWidget*>()) {
    // Widgets without a number keep the policy the file gave them.
    if (w->property("ctrlNumber").isValid()) PlaceInTabChain(w);
  }
}
