#pragma once
// Attributes of panels, controls, table cells and graphs, and the values they take.

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <variant>

enum class Attr {
  // every control
  Dimmed,        // int 0/1
  Visible,       // int 0/1
  Top,           // int pixels, relative to the panel
  Left,          // int
  Height,        // int
  Width,         // int
  LabelText,     // string: the caption shown with the control
  TooltipText,   // string
  HelpText,      // string: the text the help popup shows for the control
  TextColor,     // int 0xRRGGBB
  TextBgColor,   // int 0xRRGGBB
  FrameColor,    // int 0xRRGGBB
  TextBold,      // int 0/1
  CtrlMode,      // int: CtrlMode value
  CallbackName,  // string
  // text font
  TextFont,       // string: font family; "NIDialog" is the platform's dialog font
  TextPointSize,  // int: character height in pixels, as the platform counts points
  // numeric controls and slides
  MinValue,   // double
  MaxValue,   // double
  Increment,  // double
  Precision,  // int: digits after the decimal point
  // ring controls
  NumItems,  // int, read only
  // tables
  NumRows,     // int
  NumColumns,  // int
  CellType,    // int: CellType value
  // graphs
  XName,          // string: x-axis caption
  YName,          // string: y-axis caption
  XLabelGain,     // double: x tick labels show axis value times this gain
  PlotBgColor,    // int 0xRRGGBB
  GridColor,      // int 0xRRGGBB
  XGridVisible,   // int 0/1
  YGridVisible,   // int 0/1
  RefreshGraph,   // int 0/1: redraw after every plot change
  NumCursors,     // int
  CursorColor,    // int 0xRRGGBB, of the active cursor
  ActiveCursor,   // int, from 1
  CursorEnabled,  // int 0/1: the operator may drag the active cursor
  // panels
  Title,       // string
  WindowZoom,  // int: 0 normal, 1 maximised
};

// The font name that stands for the platform's dialog font.
inline constexpr const char* kDialogFontName = "NIDialog";

enum class CtrlMode { Normal = 0, Indicator = 1, Hot = 2 };
enum class CellType { Numeric = 0, String = 1 };

using AttrValue = std::variant<int, double, std::string>;

// A number as an arithmetic type: integers are truncated towards zero and
// held to the type's range; not-a-number gives 0.
template <typename T>
requires std::is_arithmetic_v<T> T NumberAs(double v) {
  if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(v);
  } else {
    if (std::isnan(v)) return T{};
    const double t = std::trunc(v);
    if (t <= static_cast<double>(std::numeric_limits<T>::lowest())) {
      return std::numeric_limits<T>::lowest();
    }
    // The largest 64-bit values are not exact doubles: compare against 2^digits.
    if (t >= std::ldexp(1.0, std::numeric_limits<T>::digits)) return std::numeric_limits<T>::max();
    return static_cast<T>(t);
  }
}

// The number an attribute value holds. As an int a double must be a whole
// number within int's range; false for a text or any other number.
inline bool AttrAsInt(const AttrValue& v, int& out) {
  if (const int* i = std::get_if<int>(&v)) {
    out = *i;
    return true;
  }
  const double* d = std::get_if<double>(&v);
  if (d == nullptr || !std::isfinite(*d) || *d != std::trunc(*d)) return false;
  if (*d < static_cast<double>(std::numeric_limits<int>::min()) ||
      *d > static_cast<double>(std::numeric_limits<int>::max())) {
    return false;
  }
  out = static_cast<int>(*d);
  return true;
}
inline bool AttrAsDouble(const AttrValue& v, double& out) {
  if (const double* d = std::get_if<double>(&v)) {
    out = *d;
    return true;
  }
  if (const int* i = std::get_if<int>(&v)) {
    out = *i;
    return true;
  }
  return false;
}

// Colours as the program writes them: 0xRRGGBB.
enum : int {
  VAL_BLACK = 0x000000,
  VAL_WHITE = 0xFFFFFF,
  VAL_RED = 0xFF0000,
  VAL_GREEN = 0x00FF00,
  VAL_BLUE = 0x0000FF,
  VAL_YELLOW = 0xFFFF00,
  VAL_CYAN = 0x00FFFF,
  VAL_MAGENTA = 0xFF00FF,
  VAL_DK_RED = 0x800000,
  VAL_DK_GREEN = 0x008000,
  VAL_DK_BLUE = 0x000080,
  VAL_DK_YELLOW = 0x808000,
  VAL_DK_CYAN = 0x008080,
  VAL_DK_MAGENTA = 0x800080,
  VAL_GRAY = 0xA0A0A0,
  VAL_DK_GRAY = 0x808080,
  VAL_LT_GRAY = 0xCCCCCC,
  VAL_TRANSPARENT = 0x1000000,
};

// Error results of the user-interface calls (successful calls return >= 0).
enum : int {
  UIE_NO_ERROR = 0,
  UIE_BAD_PANEL = -4,
  UIE_BAD_CONTROL = -5,
  UIE_BAD_ATTRIBUTE = -6,
  UIE_BAD_VALUE = -7,
  UIE_FILE_NOT_FOUND = -8,
  UIE_BAD_FILE = -9,
  UIE_PANEL_NOT_FOUND = -10,
  UIE_BAD_INDEX = -11,
  UIE_NOT_SUPPORTED = -12,
};
