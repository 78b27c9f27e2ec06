#include "app/program_callbacks.h"

#include "app/help_popup.h"
#include "app/main_window.h"
#include "ui/events.h"

void RegisterProgramCallbacks() {
  RegisterCallbacks({
      {"CC_PANEL", CC_PANEL},
      {"CC_PANELpopup", CC_PANELpopup},
      {"CC_TABmain", CC_TABmain},
      {"CC_GRAPHVideo", CC_GRAPHVideo},
      {"CC_GRAPHSpectraSmall", CC_GRAPHSpectraSmall},
      {"CC_GRAPHSpectra", CC_GRAPHSpectra},
  });
  // Controls whose own callbacks are still to come explain themselves at least.
  SetFallbackCallback(CC_HelpOnly);
}
