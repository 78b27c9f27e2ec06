#include "ui/field_style.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// The application's style, but for the panel of a framed text field, which
// it draws into a pixmap kept in the pixmap cache under the field's look.
class FieldPanelStyle : public QProxyStyle {
 public:
  explicit FieldPanelStyle(QStyle* base) : QProxyStyle(base) {}

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    if (element != PE_PanelLineEdit || frame == nullptr || frame->lineWidth <= 0 ||
        option->rect.isEmpty()) {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
    }
    const qreal ratio = painter->device()->devicePixelRatio();
    const QString key = QStringLiteral("vudad-field-%1x%2-%3-%4-%5-%6-%7-%8")
                            .arg(option->rect.width())
                            .arg(option->rect.height())
                            .arg(static_cast<int>(option->state))
                            .arg(option->palette.cacheKey())
                            .arg(frame->lineWidth)
                            .arg(frame->midLineWidth)
                            .arg(static_cast<int>(option->direction))
                            .arg(ratio);
    QPixmap panel;
    if (!QPixmapCache::find(key, &panel)) {
      panel = QPixmap(option->rect.size() * ratio);
      panel.setDevicePixelRatio(ratio);
      panel.fill(Qt::transparent);
      QPainter p(&panel);
      QStyleOptionFrame atOrigin = *frame;
      atOrigin.rect = QRect(QPoint(0, 0), option->rect.size());
      QProxyStyle::drawPrimitive(element, &atOrigin, &p, widget);
      p.end();
      QPixmapCache::insert(key, panel);
    }
    painter->drawPixmap(option->rect.topLeft(), panel);
  }
};

QStyle* FieldStyle() {
  // Made from the application's style when the first field asks for it; the
  // application owns it.
  static QPointer<QStyle> style;
  if (style.isNull()) {
    QStyle* base = QStyleFactory::create(QApplication::style()->name());
    style = new FieldPanelStyle(base);
    style->setParent(QApplication::instance());
  }
  return style;
}

}  // namespace

void DrawFieldPanelFromCache(QLineEdit* field) {
  // A spin box or combo box draws the panel of its own field.
  QWidget* parent = field->parentWidget();
  if (qobject_cast<QAbstractSpinBox*>(parent) != nullptr ||
      qobject_cast<QComboBox*>(parent) != nullptr || QApplication::instance() == nullptr) {
    return;
  }
  field->setStyle(FieldStyle());
}
