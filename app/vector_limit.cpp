/*
 * Caps the vector count of the teach-table page by the structure group and output mode, then fits
 * the grid and the active row to it. ApplyVectorLimit reads all settings from the panels on each
 * call, so a changed setting must be on its panel first. It picks one limit, informs the operator,
 * and only then has ShowVectorCount write the count back. ShowVectorCount knows nothing of the
 * modes: called alone, it holds the count to the grid size only.
 */
#include "app/vector_limit.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "app/enabling.h"
#include "app/teach_grid.h"
#include "model/sensor_limits.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

constexpr int kOutputBinary = 2;
constexpr int kPx3HardwareType = 3;
constexpr int kGroupVectors = 21;
constexpr int kPx3BinaryVectors = 7;
constexpr int kDirectThreeVectors = 3;

constexpr std::string_view kInfoTitle = "INFO!";
constexpr std::string_view kTextGroup21 =
    "MAX-VEC-NO = 21 in BINARY/GROUP mode\n\nfor PX3-VELMAR hardware !";
constexpr std::string_view kTextBinary7 =
    "MAX-VEC-NO = 7 in BINARY modes\nfor PX3-VELMAR hardware    \n              --->\t\t\t   \nSet "
    "STURCTURE GROUP = ON in PA1-TAB! ";
constexpr std::string_view kTextBinary21 =
    "MAX-VEC-NO = 21 in BINARY modes\nfor PX1 / PX2 hardware! ";
constexpr std::string_view kTextDirect3 =
    "MAX-VEC-NO = 3 in DIRECT-LO/DIRECT-HI modes!\nSet DIGITAL OUTMODE = BINARY in PA1-TAB! \n     "
    "             --->                   \nSet STURCTURE GROUP = ON in PA1-TAB! ";
constexpr std::string_view kTextDirect5 =
    "MAX-VEC-NO = 5 in DIRECT-LO/DIRECT-HI modes!\nSet DIGITAL OUTMODE = BINARY in PA1-TAB! \n     "
    "             --->                   \nSet STURCTURE GROUP = ON in PA1-TAB! ";
constexpr std::string_view kTextDirect3Or =
    "MAX-VEC-NO = 3 in DIRECT-LO/DIRECT-HI modes!\nSet DIGITAL OUTMODE = BINARY in PA1-TAB! \n     "
    "             or    \nSet STURCTURE GROUP = ON in PA1-TAB! ";
constexpr std::string_view kTextDirect5Or =
    "MAX-VEC-NO = 5 in DIRECT-LO/DIRECT-HI modes!\nSet DIGITAL OUTMODE = BINARY in PA1-TAB! \n     "
    "             or    \nSet STURCTURE GROUP = ON in PA1-TAB! ";

void Inform(std::string_view text) {
  MessagePopup(std::string(kInfoTitle), std::string(text));
}

// The binary-output texts: the structure group's check speaks of seven
// vectors only; the Max-Vector-No control by hardware type.
void InformBinary(LimitTexts texts, int vectors) {
  if (texts == LimitTexts::StructureGroup) {
    if (vectors == kPx3BinaryVectors) Inform(kTextBinary7);
    return;
  }
  // Both tests use the count after limiting, whether or not it was lowered, so simply standing at
  // 7 on type 3 hardware brings the text. A type above 3 gets none.
  if (vectors >= kPx3BinaryVectors && HWTYPE == kPx3HardwareType) Inform(kTextBinary7);
  if (vectors >= kGroupVectors && HWTYPE < kPx3HardwareType) Inform(kTextBinary21);
}

// Called only after a lowering, so the count equals the limit: 3 picks the three-vector text, any
// other value the five-vector one.
void InformDirect(LimitTexts texts, int vectors) {
  const bool three = vectors == kDirectThreeVectors;
  if (texts == LimitTexts::OutputMode) {
    Inform(three ? kTextDirect3Or : kTextDirect5Or);
  } else {
    Inform(three ? kTextDirect3 : kTextDirect5);
  }
}

}  // namespace

void ApplyVectorLimit(LimitTexts texts) {
  const bool group = CtrlValue<int>(pPara1, PARA1_DROPstructgroup) == 1;
  const bool binary = CtrlValue<int>(pPara1, PARA1_DROPoutmode) == kOutputBinary;
  int vectors = std::max(CtrlValue<int>(pTTAB, TTAB_NUMmaxvec), 1);
  bool lowered = false;
  const auto holdTo = [&](int limit) {
    if (vectors > limit) {
      vectors = limit;
      lowered = true;
    }
  };
  // The structure group takes precedence: while it is on, the output mode does not affect the
  // limit.
  if (group) {
    holdTo(MAXVECT);
    // Tests the resulting count, not the lowering, so an entry of exactly 21 is announced too.
    if (vectors == kGroupVectors) Inform(kTextGroup21);
  } else if (binary) {
    holdTo(MAXBINARY);
    InformBinary(texts, vectors);
  } else {
    holdTo(MAXOUT);
    if (lowered) InformDirect(texts, vectors);
  }
  ShowVectorCount(vectors, lowered);
}

void checkOutMode() {
  ApplyVectorLimit(LimitTexts::StructureGroup);
}

void ShowVectorCount(int vectors, bool lowered) {
  vectors = std::clamp(vectors, 1, kGridRows);
  const int activeRow = ActiveRow();
  SetCtrlVal(pTTAB, TTAB_NUMmaxvec, vectors);
  // Enabling whole rows must come before DimmTableColumns, or it would undo the dimming of single
  // cells.
  DimGridRows(1, vectors, kGridColumns, 0);
  DimmTableColumns(CtrlValue<std::uint16_t>(pPara1, PARA1_DROPcalcmode),
                   CtrlValue<std::uint16_t>(pPara1, PARA1_DROPevalmode),
                   static_cast<std::uint16_t>(vectors));
  DimGridRows(vectors + 1, kGridRows, kGridColumns, 1);
  // Grid rows count from 1, this control from 0: with 7 vectors, grid rows 1 to 7 are in use and
  // the control ends at 6. Active row 6 then stays unless the count was lowered, while 7 moves to
  // 6.
  SetCtrlAttribute(pTTAB, TTAB_NUMrow, Attr::MaxValue, static_cast<double>(vectors - 1));
  if (lowered || activeRow + 1 > vectors) ShowActiveRow(vectors - 1);
}
