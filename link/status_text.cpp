/*
 * Holds the shared status text and passes it to the display function set.
 */
#include "link/status_text.h"

FixedText<72> szStatus;

namespace {
StatusDisplay statusDisplay = nullptr;
}  // namespace

void SetStatusDisplay(StatusDisplay display) {
  statusDisplay = display;
}

void ShowStatus() {
  if (statusDisplay != nullptr) statusDisplay(szStatus.view());
}
