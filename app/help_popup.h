#pragma once
// The help popup: a right click on a control shows its help text beside it.

// Shows pPO with its top-left at (top, left) in main-panel pixels and the
// control's help text in TEXThelp. Returns 0, or -1 when the control has none.
int ShowHelpPopup(int panel, int control, int top, int left);

// The placement used where a control's callback gives none of its own:
// controls on a tab page of TABmain get the popup to the right of the tab
// control, level with the control; other controls right beside themselves.
int ShowCtrlHelp(int panel, int control);
// The same placement, level with another control of the page (placeControl)
// instead of the clicked one.
int ShowCtrlHelpLevelWith(int panel, int control, int placeControl);

// Bound to every control whose callback the program does not have (yet):
// a right click shows the control's help text.
int CC_HelpOnly(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);
