#pragma once
// Values, attributes, list items and menus of controls, addressed by
// (panel handle, control number).

#include <cmath>
#include <concepts>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "ui/attributes.h"

// Numeric controls, slides, switches, LEDs, radio buttons and rings (the ring's
// item value) take numbers; string controls, text indicators and labels take
// texts. On a text box SetCtrlVal appends (ResetTextBox replaces the content).
// A ring given a number none of its items has keeps that number, shows it with
// no item selected and gives it back, until an item is picked or set: a value
// the list does not offer is never replaced by whatever the ring showed before.
int SetCtrlValNumber(int panel, int control, double value);
int SetCtrlVal(int panel, int control, std::string_view text);
inline int SetCtrlVal(int panel, int control, const char* text) {
  return SetCtrlVal(panel, control, std::string_view(text));
}
inline int SetCtrlVal(int panel, int control, const std::string& text) {
  return SetCtrlVal(panel, control, std::string_view(text));
}
template <typename T>
requires std::is_arithmetic_v<T>
int SetCtrlVal(int panel, int control, T value) {
  return SetCtrlValNumber(panel, control, static_cast<double>(value));
}

int GetCtrlValNumber(int panel, int control, double& value);
int GetCtrlVal(int panel, int control, std::string& text);
template <typename T>
requires std::is_arithmetic_v<T>
int GetCtrlVal(int panel, int control, T& value) {
  double v = 0.0;
  const int r = GetCtrlValNumber(panel, control, v);
  if (r >= 0) value = NumberAs<T>(v);
  return r;
}
// The control's number as T; T{} when it cannot be read.
template <typename T>
requires std::is_arithmetic_v<T> T CtrlValue(int panel, int control) {
  T value{};
  GetCtrlVal(panel, control, value);
  return value;
}

int SetCtrlAttribute(int panel, int control, Attr attr, const AttrValue& value);
int GetCtrlAttribute(int panel, int control, Attr attr, int& value);
int GetCtrlAttribute(int panel, int control, Attr attr, double& value);
int GetCtrlAttribute(int panel, int control, Attr attr, std::string& value);

// Position and size in pixels, relative to the control's panel.
int GetCtrlBoundingRect(int panel, int control, int* top, int* left, int* height, int* width);
int SetActiveCtrl(int panel, int control);
int GetActiveCtrl(int panel);

int ResetTextBox(int panel, int control, std::string_view text);

// Ring and list items. index -1 appends.
int InsertListItem(int panel, int control, int index, std::string_view label, double value);
int DeleteListItem(int panel, int control, int index, int count);
int ClearListCtrl(int panel, int control);
int GetNumListItems(int panel, int control, int* count);
int GetCtrlIndex(int panel, int control, int* index);
int SetCtrlIndex(int panel, int control, int index);
int GetLabelFromIndex(int panel, int control, int index, std::string& label);
int GetValueFromIndex(int panel, int control, int index, double& value);

// A new control made at run time: a copy in kind of an existing one.
enum class CtrlKind { Numeric, String, TextBox, Ring, CommandButton, Led, TextMessage };
int NewCtrl(int panel, CtrlKind kind, std::string_view label, int top, int left);
int DiscardCtrl(int panel, int control);

// Context-menu items of a control. The built-in items of a table are
// -2 "Copy", -3 "Select All" and -4 "Clear Selection"; added items get ids > 0.
// A table shows its menu on a right click its callback leaves alone; another
// control only when it has items, no help text (the right click shows the
// help then) and no other mouse button is held (a cursor being dragged).
// beforeItemId names the item to insert before; -1 (or an id not in the menu) appends.
using MenuItemCallback = void (*)(int panel, int control, int menuItemId, void* callbackData);
int NewCtrlMenuItem(int panel, int control, std::string_view itemLabel, int beforeItemId,
                    MenuItemCallback callback, void* callbackData);
int HideBuiltInCtrlMenuItem(int panel, int control, int menuItemId);
// The same path a context-menu click takes; for tests.
int ActivateCtrlMenuItem(int panel, int control, int menuItemId);
// The visible items' labels, in menu order.
int GetCtrlMenuItemLabels(int panel, int control, std::string& labels);
