#pragma once
// Inside the user-interface layer: which controls the Tab key visits. Every
// control the operator can use is in the chain, and Tab always moves on,
// also out of a table (whose cells the arrow keys walk); a read-only display
// is not in it (a click still focuses it, to select and copy its text).

#include <QWidget>

// Sets the control's place in the chain from what it is now: input or display.
void PlaceInTabChain(QWidget* control);

// PlaceInTabChain for every control of a panel just loaded.
void PlaceControlsInTabChain(QWidget* panel);
