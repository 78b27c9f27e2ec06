/*
 * Paints a check box as two halves, each with its own text, and lights the half that matches
 * isChecked(). Toggling and its signals stay with QCheckBox; only the size, the click area and the
 * drawing are replaced here.
 */
#include "ui/binary_switch.h"

#include <QPainter>
#include <QPainterPath>

BinarySwitch::BinarySwitch(QWidget* parent) : QCheckBox(parent) {
  setCursor(Qt::PointingHandCursor);
}

void BinarySwitch::setOnText(const QString& text) {
  onText_ = text;
  update();
}

void BinarySwitch::setOffText(const QString& text) {
  offText_ = text;
  update();
}

QSize BinarySwitch::sizeHint() const {
  const QFontMetrics fm(font());
  return {fm.horizontalAdvance(offText_) + fm.horizontalAdvance(onText_) + 24,
          fm.height() + 10};
}

// QCheckBox reacts only on its indicator and label, which are not drawn here, so the whole
// rectangle takes clicks.
bool BinarySwitch::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void BinarySwitch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const bool enabled = isEnabled();
  QPainterPath outline;
  outline.addRoundedRect(frame, 4, 4);
  p.fillPath(outline, enabled ? QColor(0x3a, 0x3f, 0x46) : QColor(0x9a, 0x9a, 0x9a));
  // The lit half shows the position the switch is in.
  const qreal half = frame.width() / 2.0;
  // A frame 99 wide gives half = 49.5 and two areas 46.5 wide, leaving 2 pixels at each outer edge
  // and 1 on either side of the middle.
  const QRectF offHalf(frame.left() + 2, frame.top() + 2, half - 3, frame.height() - 4);
  const QRectF onHalf(frame.left() + half + 1, frame.top() + 2, half - 3, frame.height() - 4);
  const QColor lit = enabled ? QColor(0x2e, 0xa0, 0x43) : QColor(0xb8, 0xb8, 0xb8);
  p.setPen(Qt::NoPen);
  p.setBrush(lit);
  p.drawRoundedRect(isChecked() ? onHalf : offHalf, 3, 3);
  p.setPen(Qt::white);
  QFont f = font();
  f.setBold(true);
  p.setFont(f);
  p.drawText(offHalf, Qt::AlignCenter, offText_);
  p.drawText(onHalf, Qt::AlignCenter, onText_);
  if (hasFocus()) {
    p.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame, 4, 4);
  }
}
