// The help popup convention: the popup panel beside the right-clicked control.

#include "app/help_popup.h"

#include <algorithm>
#include <string>

#include "app/main_window.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

// Tab pages start below the tab bar: the offset the placements add for it.
constexpr int kTabBarHeight = 25;
constexpr int kGap = 5;

struct Box {
  int top = 0, left = 0, height = 0, width = 0;
};

Box CtrlBox(int panel, int control) {
  Box b;
  GetCtrlBoundingRect(panel, control, &b.top, &b.left, &b.height, &b.width);
  return b;
}

// Compares the panel handle with that of each page of the tab control on pPA. A page whose handle
// can't be fetched is skipped, so one failed lookup doesn't end the search.
bool IsPageOf(int panel, int tabControl) {
  int pages = 0;
  GetNumTabPages(pPA, tabControl, &pages);
  for (int i = 0; i < pages; ++i) {
    int page = 0;
    if (GetPanelHandleFromTabPage(pPA, tabControl, i, &page) >= 0 && page == panel) return true;
  }
  return false;
}

}  // namespace

int ShowHelpPopup(int panel, int control, int top, int left) {
  std::string text;
  // Leaves before the popup is touched, so a control without help text neither moves it nor
  // changes what it shows.
  if (GetCtrlAttribute(panel, control, Attr::HelpText, text) < 0 || text.empty()) return -1;
  // Keep the whole popup inside the main panel.
  int popupHeight = 0, popupWidth = 0, panelHeight = 0, panelWidth = 0;
  GetPanelAttribute(pPO, Attr::Height, popupHeight);
  GetPanelAttribute(pPO, Attr::Width, popupWidth);
  GetPanelAttribute(pPA, Attr::Height, panelHeight);
  GetPanelAttribute(pPA, Attr::Width, panelWidth);
  // With a main panel 820 wide and a popup 300 wide, a left of 700 becomes 520. The inner max
  // keeps the upper bound from going below 0, which std::clamp doesn't allow; a popup larger than
  // the panel starts at 0.
  top = std::clamp(top, 0, std::max(0, panelHeight - popupHeight));
  left = std::clamp(left, 0, std::max(0, panelWidth - popupWidth));
  SetPanelPos(pPO, top, left);
  DisplayPanel(pPO);
  ResetTextBox(pPO, POPUP_TEXThelp, text);
  return 0;
}

int ShowCtrlHelp(int panel, int control) {
  return ShowCtrlHelpLevelWith(panel, control, control);
}

// The text comes from control, the position from placeControl. Positions on a tab page count from
// the page, so the tab control's top and the tab bar are added: a tab at 40 and a control at 100
// give 165.
int ShowCtrlHelpLevelWith(int panel, int control, int placeControl) {
  const Box c = CtrlBox(panel, placeControl);
  if (panel != pPA && IsPageOf(panel, PANEL_TABmain)) {
    const Box tab = CtrlBox(pPA, PANEL_TABmain);
    return ShowHelpPopup(panel, control, tab.top + c.top + kTabBarHeight,
                         tab.left + tab.width + kGap);
  }
  if (panel != pPA && IsPageOf(panel, PANEL_TABgraph)) {
    // Graph pages sit on the right: the popup goes to their left.
    const Box tab = CtrlBox(pPA, PANEL_TABgraph);
    int popupWidth = 0;
    GetPanelAttribute(pPO, Attr::Width, popupWidth);
    // The popup's own width is taken off so that its right edge ends kGap before the tab control.
    // A negative result is brought to 0 by ShowHelpPopup.
    return ShowHelpPopup(panel, control, tab.top + c.top + kTabBarHeight,
                         tab.left - popupWidth - kGap);
  }
  return ShowHelpPopup(panel, control, c.top, c.left + c.width + kGap);
}

int CC_HelpOnly(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowCtrlHelp(panel, control);
  return 0;
}
