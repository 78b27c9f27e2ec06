#pragma once
// Inside the user-interface layer: the frame and background of a text field
// drawn once per size and look and copied from then on. The status line is
// repainted with every frame of the screen while a live loop runs, and its
// antialiased frame cost more than its text; the copy is the same pixels.

class QLineEdit;

// From now on the field's frame and background come from the copy.
void DrawFieldPanelFromCache(QLineEdit* field);
