/*
 * Turns a written key combination into a shortcut object owned by the panel's widget, which calls
 * a plain function with the panel handle.
 */
#include "ui/shortcuts.h"

#include <QKeySequence>
#include <QShortcut>
#include <QString>

#include "ui/qt_bridge.h"

int NewPanelShortcut(int panel, std::string_view keys, PanelShortcutCallback callback) {
  QWidget* window = PanelWidget(panel);
  if (window == nullptr) return UIE_BAD_PANEL;
  const QKeySequence sequence =
      QKeySequence::fromString(QString::fromUtf8(keys.data(), static_cast<qsizetype>(keys.size())),
                               QKeySequence::PortableText);
  if (sequence.isEmpty() || callback == nullptr) return UIE_BAD_VALUE;
  // The window owns the shortcut and ends it with itself.
  auto* shortcut = new QShortcut(sequence, window);
  shortcut->setContext(Qt::WindowShortcut);
  // With window as the context object, the connection ends when the widget is destroyed.
  QObject::connect(shortcut, &QShortcut::activated, window, [panel, callback] { callback(panel); });
  return UIE_NO_ERROR;
}
