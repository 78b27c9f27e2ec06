// The teach-table mark of the spectrum evaluation.

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/spectrum_steps.h"
#include "support/test_support.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

// Checks how eval_TTABLE repaints the teach table: with 4 in the row control the bold mark is on
// table row 5, row 4 is plain, and the sampled cells of columns 9 and 1 are white.
TEST(EvalTtableTest, WhitensTheTableAndMarksTheActiveRow) {
  ProgramSandbox sandbox;
  ASSERT_EQ(StartUp(), 0);
  // Raised before the value is set, so that 4 is within the limit whatever start-up left there.
  SetCtrlAttribute(pTTAB, TTAB_NUMrow, Attr::MaxValue, 20.0);
  SetCtrlVal(pTTAB, TTAB_NUMrow, 4);
  EXPECT_EQ(eval_TTABLE(0, 0, 0), 255);
  int bold = 0, color = 0;
  GetTableCellAttribute(pTTAB, TTAB_TABLEteach, MakePoint(2, 5), Attr::TextBold, bold);
  EXPECT_EQ(bold, 1);
  GetTableCellAttribute(pTTAB, TTAB_TABLEteach, MakePoint(2, 4), Attr::TextBold, bold);
  EXPECT_EQ(bold, 0);
  // Also the colour column loses the vector colours start-up gave it.
  GetTableCellAttribute(pTTAB, TTAB_TABLEteach, MakePoint(9, 1), Attr::TextBgColor, color);
  EXPECT_EQ(color, VAL_WHITE);
  GetTableCellAttribute(pTTAB, TTAB_TABLEteach, MakePoint(1, 21), Attr::TextBgColor, color);
  EXPECT_EQ(color, VAL_WHITE);
  ShutDown();
}

}  // namespace
