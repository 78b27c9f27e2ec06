/*
 * Holds back the values set on read-only indicators until their window is painted. DeferNumber and
 * DeferText check the control and hand over to Defer, which files the value under the control's
 * address, so ten values set between two repaints cost one layout. ApplyDeferredValue and
 * ApplyDeferredValues take entries out of that shared map and pass them to Set. The map has no
 * lock, so these calls belong on the user-interface thread.
 */
#include "ui/frame_values.h"

#include <QAbstractSpinBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <unordered_map>
#include <variant>

#include "ui/repaint_pacer.h"

namespace {

struct Deferred {
  QPointer<QWidget> control;  // gone when the control was discarded meanwhile
  std::variant<double, QString> value;
};

std::unordered_map<const QWidget*, Deferred>& Pending() {
  static std::unordered_map<const QWidget*, Deferred> pending;
  return pending;
}

bool Defers(const QWidget* control) {
  const QWidget* window = control->window();
  return window != nullptr && window->isVisible() && RepaintsPaced(window);
}

void Set(QWidget* control, const std::variant<double, QString>& value) {
  // The program set this value earlier, so its late arrival must not raise change signals.
  const QSignalBlocker block(control);
  if (auto* spin = qobject_cast<QDoubleSpinBox*>(control)) {
    if (const double* v = std::get_if<double>(&value); v != nullptr && spin->value() != *v) {
      spin->setValue(*v);
    }
  } else if (auto* field = qobject_cast<QLineEdit*>(control)) {
    if (const QString* text = std::get_if<QString>(&value)) field->setText(*text);
  }
}

// shown: whether the control shows the value already.
bool Defer(QWidget* control, std::variant<double, QString> value, bool shown) {
  if (!Defers(control)) return false;
  auto& pending = Pending();
  const auto it = pending.find(control);
  // The address alone is not enough: a new control can lie where a discarded one lay, and the old
  // entry's pointer is then null. A waiting value is overwritten even when shown is true, or the
  // older one would be painted later.
  if (it != pending.end() && it->second.control == control) {
    it->second.value = std::move(value);
  } else if (!shown) {
    pending.insert_or_assign(control, Deferred{control, std::move(value)});
    // The window is repainted at its next frame; the value is set just before.
    control->update();
  }
  return true;
}

}  // namespace

bool DeferNumber(QWidget* control, double value) {
  const auto* spin = qobject_cast<const QDoubleSpinBox*>(control);
  if (spin == nullptr || !spin->isReadOnly()) return false;
  return Defer(control, value, spin->value() == value);
}

bool DeferText(QWidget* control, const QString& text) {
  const auto* field = qobject_cast<const QLineEdit*>(control);
  if (field == nullptr || !field->isReadOnly()) return false;
  return Defer(control, text, field->text() == text);
}

void ApplyDeferredValue(QWidget* control) {
  auto& pending = Pending();
  if (pending.empty()) return;
  const auto it = pending.find(control);
  if (it == pending.end()) return;
  const Deferred deferred = std::move(it->second);
  pending.erase(it);
  if (deferred.control == control) Set(control, deferred.value);
}

void ApplyDeferredValues() {
  auto& pending = Pending();
  while (!pending.empty()) {
    auto node = pending.extract(pending.begin());
    if (QWidget* control = node.mapped().control) Set(control, node.mapped().value);
  }
}
