#include "app/recorder_page.h"

#include "app/main_window.h"
#include "ui/shortcuts.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

void ShowRecorderPage(bool shown) {
  SetTabPageAttribute(pPA, PANEL_TABmain, TABMAIN_PAGE_REC, Attr::Visible, shown ? 1 : 0);
  // Shown on request, it comes to the front; hidden, the tab shows another page.
  if (shown) SetActiveTabPage(pPA, PANEL_TABmain, TABMAIN_PAGE_REC);
}

bool RecorderPageShown() {
  int visible = 0;
  GetTabPageAttribute(pPA, PANEL_TABmain, TABMAIN_PAGE_REC, Attr::Visible, visible);
  return visible == 1;
}

namespace {

void ToggleRecorderPage(int) {
  ShowRecorderPage(!RecorderPageShown());
}

}  // namespace

void AddRecorderPageShortcut() {
  NewPanelShortcut(pPA, kRecorderPageKeys, ToggleRecorderPage);
}
