/*
 * Paints a checkbox as a round lamp with its text to the right. The checked state picks which of
 * the two stored colours fills the lamp, and both colour setters request a repaint. No point
 * counts as a hit on the button, so mouse clicks leave the state alone.
 */
#include "ui/led_control.h"

#include <QPainter>
#include <QRadialGradient>

#include "ui/qt_bridge.h"

LedControl::LedControl(QWidget* parent) : QCheckBox(parent) {
  // An indicator: the program sets it, the operator's clicks do not toggle it.
  setFocusPolicy(Qt::NoFocus);
}

void LedControl::setOnColor(int rgb) {
  onColor_ = rgb;
  update();
}

void LedControl::setOffColor(int rgb) {
  offColor_ = rgb;
  update();
}

QSize LedControl::sizeHint() const {
  const QFontMetrics fm(font());
  return {fm.height() + 8 + (text().isEmpty() ? 0 : fm.horizontalAdvance(text()) + 4),
          fm.height() + 8};
}

bool LedControl::hitButton(const QPoint&) const { return false; }

void LedControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // At least 6 pixels across, otherwise 2 less than the shorter side: a control 100 wide and 20
  // high gets a lamp of 18 at (1, 1).
  const int d = std::max(6, std::min(height(), width()) - 2);
  const QRectF lamp(1, (height() - d) / 2.0, d, d);
  const QColor base = ToQColor(isChecked() ? onColor_ : offColor_);
  QRadialGradient glow(lamp.center() - QPointF(d / 6.0, d / 6.0), d / 1.6);
  glow.setColorAt(0.0, base.lighter(isChecked() ? 170 : 120));
  glow.setColorAt(1.0, base.darker(isChecked() ? 110 : 160));
  p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1));
  p.setBrush(glow);
  p.drawEllipse(lamp);
  if (!text().isEmpty()) {
    p.setPen(palette().windowText().color());
    p.drawText(QRectF(lamp.right() + 4, 0, width() - lamp.right() - 4, height()),
               Qt::AlignVCenter | Qt::AlignLeft, text());
  }
}
