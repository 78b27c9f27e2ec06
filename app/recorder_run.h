#pragma once
// The recording itself, run inside the start button's callback.

// Asks before an existing file is overwritten, writes the header, then takes
// samples until the count is reached, STOP, the window's close, a failed
// request or a failed write, and says on the page and the status line how it ended.
void RecordSamples();

// True while RecordSamples runs.
bool RecordingActive();
