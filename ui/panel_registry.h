#pragma once
// Inside the user-interface layer: the table of panel handles.

#include <QWidget>
#include <vector>

// Gives a panel widget a handle; its tab pages become panels of their own.
// Every control inside gets wired for events. Returns the handle.
int RegisterPanel(QWidget* panelWidget, int parentPanel);
// Forgets the panel, its child panels and its tab pages (the widgets are the caller's).
void ForgetPanel(int panel);
// Handles of the tab pages of a tab control, in page order.
std::vector<int> TabPagePanels(const QWidget* tabWidget);
// Wires a control made after loading (NewCtrl).
void RegisterControl(QWidget* control, int panel);
int ParentPanelOf(int panel);
// True while a callback runs: widgets may then still be in use further up the stack.
bool DeliveringEvent();
