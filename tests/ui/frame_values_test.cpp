// Indicators of a shown window lay out what they show once a screen frame:
// the program reads back every value at once, and each repaint shows the last
// value set.

#include <QApplication>
#include <QDoubleSpinBox>
#include <QtTest/QTest>

#include "ui/userint.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

class FrameValuesTest : public UiTest {
 protected:
  QDoubleSpinBox* Spin(int control) { return qobject_cast<QDoubleSpinBox*>(W(main_, control)); }
  // Lets the window repaint (its repaints wait for the screen's next frame)
  // until the spin box shows the value, for at most a few seconds.
  static void RepaintUntil(QDoubleSpinBox* spin, double value) {
    for (int i = 0; i < 200 && spin->value() != value; ++i) QTest::qWait(10);
  }
};

TEST_F(FrameValuesTest, AnIndicatorShowsTheLastValueOfAFrameAndReadsBackEveryOne) {
  ShowMain();
  QDoubleSpinBox* shown = Spin(NUMshow);
  double v = 0;
  for (int i = 1; i <= 50; ++i) {
    ASSERT_EQ(SetCtrlVal(main_, NUMshow, i * 0.5), 0);
    ASSERT_EQ(GetCtrlVal(main_, NUMshow, v), 0);
    EXPECT_EQ(v, i * 0.5) << "read back at once";
  }
  RepaintUntil(shown, 25.0);
  EXPECT_EQ(shown->value(), 25.0) << "the repaint shows the last value";

  for (int i = 1; i <= 50; ++i) SetCtrlVal(main_, NUMshow, 100.0 + i);
  EXPECT_EQ(shown->value(), 25.0) << "nothing is laid out for each value";
  RepaintUntil(shown, 150.0);
  EXPECT_EQ(shown->value(), 150.0);
}

TEST_F(FrameValuesTest, EditableControlsAndHiddenWindowsAreSetAtOnce) {
  // Not shown yet: at once.
  SetCtrlVal(main_, NUMshow, 7.0);
  EXPECT_EQ(Spin(NUMshow)->value(), 7.0);
  ShowMain();
  // An input the operator may type into: at once.
  SetCtrlVal(main_, NUMgain, 42.0);
  EXPECT_EQ(Spin(NUMgain)->value(), 42.0);
  // An attribute that changes how the value shows comes after the value.
  SetCtrlVal(main_, NUMshow, 3.0);
  SetCtrlAttribute(main_, NUMshow, Attr::CtrlMode, static_cast<int>(CtrlMode::Normal));
  EXPECT_EQ(Spin(NUMshow)->value(), 3.0);
  SetCtrlVal(main_, NUMshow, 4.0);
  EXPECT_EQ(Spin(NUMshow)->value(), 4.0) << "editable now";
}

}  // namespace
}  // namespace uitest
