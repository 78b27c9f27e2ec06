#pragma once
// The last outcome of a sensor operation as a one-line text; the status line
// of the main window shows it.

#include "common/fixed_text.h"

// At most 71 characters.
extern FixedText<72> szStatus;
