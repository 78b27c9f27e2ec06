#pragma once
// Panels from the user-interface file, and tab pages as panels of their own.

#include <string>
#include <vector>

#include "ui/attributes.h"

// Loads panel number panelNumber of the user-interface file. parentPanel 0
// makes it a top-level window, otherwise a child panel drawn inside the
// parent. A relative file name is taken from the program's directory.
// Returns the panel handle (> 0) or a negative UIE_ error.
int LoadPanel(int parentPanel, const std::string& fileName, int panelNumber);
int DiscardPanel(int panel);
int DisplayPanel(int panel);
int HidePanel(int panel);
int SetActivePanel(int panel);
int GetActivePanel();

constexpr int VAL_AUTO_CENTER = -2147483647;
// Position in pixels: of the screen for top-level panels, of the parent for
// child panels. VAL_AUTO_CENTER for both centres the panel.
int SetPanelPos(int panel, int top, int left);
int SetPanelSize(int panel, int height, int width);
// Title (string), Top, Left, Height, Width, Visible, Dimmed (int).
int SetPanelAttribute(int panel, Attr attr, const AttrValue& value);
int GetPanelAttribute(int panel, Attr attr, int& value);
int GetPanelAttribute(int panel, Attr attr, std::string& value);

// A rectangle of the desktop, in pixels.
struct ScreenArea {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};
// What windows may use of each screen: its area less task bars and docks.
// Empty before the user interface has started.
std::vector<ScreenArea> AvailableScreenAreas();

// Tab pages are addressed as panels; pages count from 0.
int GetPanelHandleFromTabPage(int panel, int tabControl, int pageIndex, int* pagePanel);
int GetActiveTabPage(int panel, int tabControl, int* pageIndex);
int SetActiveTabPage(int panel, int tabControl, int pageIndex);
int GetNumTabPages(int panel, int tabControl, int* count);
// Dimmed or Visible of one page.
int SetTabPageAttribute(int panel, int tabControl, int pageIndex, Attr attr, int value);
int GetTabPageAttribute(int panel, int tabControl, int pageIndex, Attr attr, int& value);
