#pragma once
// Inside the user-interface layer: what an indicator shows is laid out when
// the window is next painted, not each time the program sets it. The live
// loops set the status line and the numeric indicators with every record,
// hundreds of times a second; a screen shows at most one value a frame, and
// laying out a text it never shows costs as much as the exchange itself.
//
// Only read-only fields and spin boxes of a shown window whose repaints are
// paced defer their values. Whatever reads a control or changes it otherwise
// applies its deferred value first, so the program never sees the difference,
// and every repaint of the window shows the last value set.

class QString;
class QWidget;

// Keeps value for the read-only spin box or text for the read-only field,
// to be shown at the window's next repaint. false when the control does not
// defer (editable, or its window is not shown with paced repaints): the
// caller then sets it at once.
bool DeferNumber(QWidget* control, double value);
bool DeferText(QWidget* control, const QString& text);

// Sets the value deferred for the control now, if there is one.
void ApplyDeferredValue(QWidget* control);
// Sets every deferred value now: the window is about to be repainted.
void ApplyDeferredValues();
