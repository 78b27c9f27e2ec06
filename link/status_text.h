#pragma once
// The last outcome of a sensor operation as a one-line text, and where the
// program shows it: the upper layer names the place, the sensor commands show
// their outcome there without knowing it.

#include <string_view>

#include "common/fixed_text.h"

// At most 71 characters.
extern FixedText<72> szStatus;

using StatusDisplay = void (*)(std::string_view text);
// Where ShowStatus shows; nullptr (the start) shows nowhere.
void SetStatusDisplay(StatusDisplay display);
// Shows szStatus in the place set.
void ShowStatus();
