#pragma once
// Keyboard shortcuts of a window: a key combination that works wherever the
// focus is inside the panel's window.

#include <string_view>

#include "ui/attributes.h"

using PanelShortcutCallback = void (*)(int panel);

// Binds keys ("Ctrl+R", in the usual portable notation) to callback for the
// window of panel. 0, UIE_BAD_PANEL, or UIE_BAD_VALUE for keys
// that name no combination.
int NewPanelShortcut(int panel, std::string_view keys, PanelShortcutCallback callback);
