#pragma once
// Inside the user-interface layer: turns what Qt reports about a control or a
// panel (signals, mouse and focus events) into the program's events.

#include <QWidget>

void WireControl(QWidget* control);
void WirePanel(QWidget* panel);
// Shows the control's context menu (built-in and added items) at a global position.
void ShowCtrlMenu(QWidget* control, const QPoint& globalPos);
// Whether the control has a visible context-menu item (built-in or added).
bool HasCtrlMenuItems(QWidget* control);
// Brings a freshly loaded control into the state the program expects (ring
// item values, slide scale, no keyboard tracking on numerics).
void PrepareControl(QWidget* control);
