#pragma once
// Inside the user-interface layer: from handles to Qt widgets and back.

#include <QWidget>
#include <utility>

#include "ui/attributes.h"

// The widget of a panel (a top-level panel, a child panel or a tab page), or nullptr.
QWidget* PanelWidget(int panel);
// The widget of a control, or nullptr.
QWidget* CtrlWidget(int panel, int control);
// The (panel, control) a widget belongs to, walking up from inner widgets such
// as a spin box's edit field; {0, 0} when it belongs to none. Control 0 when the
// widget is part of a panel but of no control.
std::pair<int, int> CtrlHandleOf(const QWidget* widget);

// The error for a control that was not found: UIE_BAD_PANEL when the panel
// handle itself is unknown, else UIE_BAD_CONTROL.
inline int MissingCtrlError(int panel) {
  return PanelWidget(panel) == nullptr ? UIE_BAD_PANEL : UIE_BAD_CONTROL;
}

// Casts the control's widget; nullptr when the control is missing or of another kind.
template <typename W>
W* CtrlAs(int panel, int control) {
  return qobject_cast<W*>(CtrlWidget(panel, control));
}

// Colours as the program writes them (0xRRGGBB).
inline QColor ToQColor(int rgb) {
  return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}
inline int FromQColor(const QColor& c) {
  return (c.red() << 16) | (c.green() << 8) | c.blue();
}
