#pragma once
// The combo box with a history list made of a string control (the host
// address of the connection tab): the string control becomes an edit field
// with a drop-down list of earlier entries. Positions count from 0.

#include <string>
#include <string_view>

int Combo_NewComboBox(int panel, int control);
int Combo_DiscardComboBox(int panel, int control);
int Combo_InsertComboItem(int panel, int control, int index, std::string_view text);
// count -1 deletes to the end.
int Combo_DeleteComboItem(int panel, int control, int index, int count);
// Position of the entry equal to text, negative when there is none.
int Combo_GetIndexFromValue(int panel, int control, int* index, std::string_view text);
int Combo_GetValueFromIndex(int panel, int control, int index, std::string& text);

enum class ComboAttr { NumItems, Visible, FrameColor, Dimmed };
int Combo_SetComboAttribute(int panel, int control, ComboAttr attr, int value);
int Combo_GetComboAttribute(int panel, int control, ComboAttr attr, int* value);
