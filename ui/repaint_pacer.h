#pragma once
// Inside the user-interface layer: window repaints at most once per frame of
// the screen. The live loops change their graphs and indicators hundreds of
// times a second; painting each change would cost more than the exchanges
// with the sensor, and no screen shows more than its frames.

class QWidget;

// From now on the window's repaints come at most once per refresh interval of
// its screen; a change in between is painted at the next frame, as it then is.
void PaceRepaints(QWidget* window);

// Whether the window's repaints are paced.
bool RepaintsPaced(const QWidget* window);
