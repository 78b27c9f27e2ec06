// The history combo box made of a string control.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <string>
#include <vector>

#include "ui/qt_bridge.h"
#include "ui/userint.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

// Turns the STRINGhost string control into a combo box before each test, then drives it through
// the Combo_ calls, the general control calls and real key strokes. Tests compare the list with
// items() and the text field with GetCtrlVal, because the two change independently.
class ComboTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_EQ(Combo_NewComboBox(main_, STRINGhost), 0);
  }
  // Looked up on every call rather than stored, since converting and discarding change the widget
  // behind the same control id.
  QComboBox* combo() { return CtrlAs<QComboBox>(main_, STRINGhost); }
  // Reads the list back through the Combo_ calls, not through Qt, so the count and the index
  // access are tested along with it. EXPECT is used because a fatal ASSERT cannot return from a
  // function that has a result.
  std::vector<std::string> items() {
    int count = 0;
    EXPECT_EQ(Combo_GetComboAttribute(main_, STRINGhost, ComboAttr::NumItems, &count), 0);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
      std::string text;
      EXPECT_EQ(Combo_GetValueFromIndex(main_, STRINGhost, i, text), 0);
      out.push_back(text);
    }
    return out;
  }
};

TEST_F(ComboTest, TakesThePlaceOfTheStringControl) {
  ASSERT_NE(combo(), nullptr);
  EXPECT_TRUE(combo()->isEditable());
  // The callback name has to move to the new widget, or commits from the combo box would no longer
  // reach the same handler.
  EXPECT_EQ(combo()->property("callback").toString(), "UiTestCb");
  EXPECT_EQ(combo()->toolTip(), "host");
  int top = 0, left = 0, height = 0, width = 0;
  GetCtrlBoundingRect(main_, STRINGhost, &top, &left, &height, &width);
  EXPECT_EQ(top, 400);
  EXPECT_EQ(left, 140);
  EXPECT_EQ(height, 24);
  EXPECT_EQ(width, 140);
  std::string text;
  EXPECT_EQ(GetCtrlVal(main_, STRINGhost, text), 0);
  EXPECT_EQ(text, "localhost") << "the text it had stays";
  std::string caption;
  GetCtrlAttribute(main_, STRINGhost, Attr::LabelText, caption);
  EXPECT_EQ(caption, "HOST");

  // The list is still empty here, so the field takes text that no item has.
  EXPECT_EQ(SetCtrlVal(main_, STRINGhost, "10.0.0.2"), 0);
  GetCtrlVal(main_, STRINGhost, text);
  EXPECT_EQ(text, "10.0.0.2");
  EXPECT_EQ(Combo_NewComboBox(main_, STRINGhost), 0) << "a second call changes nothing";
  // Only string controls can be converted; a numeric one is refused.
  EXPECT_EQ(Combo_NewComboBox(main_, NUMgain), UIE_BAD_CONTROL);
  EXPECT_EQ(Combo_InsertComboItem(main_, STRINGname, -1, "x"), UIE_BAD_CONTROL)
      << "a plain string control is no combo box";
}

TEST_F(ComboTest, InsertDeleteAndFind) {
  EXPECT_TRUE(items().empty());
  EXPECT_EQ(Combo_InsertComboItem(main_, STRINGhost, -1, "b"), 0);
  EXPECT_EQ(Combo_InsertComboItem(main_, STRINGhost, -1, "c"), 0);
  // Index -1 appends and 0 puts the item in front, so inserting b, c and then a gives a, b, c.
  EXPECT_EQ(Combo_InsertComboItem(main_, STRINGhost, 0, "a"), 0);
  EXPECT_EQ(items(), (std::vector<std::string>{"a", "b", "c"}));
  std::string text;
  GetCtrlVal(main_, STRINGhost, text);
  EXPECT_EQ(text, "localhost") << "the list changes, not the field";

  int index = 99;
  EXPECT_EQ(Combo_GetIndexFromValue(main_, STRINGhost, &index, "c"), 0);
  EXPECT_EQ(index, 2);
  // A missing text is no error: the call returns 0 and reports it through a negative index, so
  // callers must check the index as well.
  EXPECT_EQ(Combo_GetIndexFromValue(main_, STRINGhost, &index, "d"), 0);
  EXPECT_LT(index, 0);

  // The arguments are start index and count, so this removes "a" alone.
  EXPECT_EQ(Combo_DeleteComboItem(main_, STRINGhost, 0, 1), 0);
  EXPECT_EQ(items(), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(Combo_InsertComboItem(main_, STRINGhost, 5, "x"), UIE_BAD_INDEX);
  // Two items are left, so the valid indexes are 0 and 1, and 2 is the first one refused.
  EXPECT_EQ(Combo_GetValueFromIndex(main_, STRINGhost, 2, text), UIE_BAD_INDEX);
  EXPECT_EQ(Combo_DeleteComboItem(main_, STRINGhost, 2, 1), UIE_BAD_INDEX);
  EXPECT_EQ(Combo_DeleteComboItem(main_, STRINGhost, 0, -1), 0) << "-1 deletes to the end";
  EXPECT_TRUE(items().empty());
  GetCtrlVal(main_, STRINGhost, text);
  EXPECT_EQ(text, "localhost");
  EXPECT_TRUE(Events().empty());
}

TEST_F(ComboTest, VisibleAndDimmedTakeTheCaptionAlong) {
  auto* caption = W(main_, 0)->findChild<QLabel*>("lbl_STRINGhost");
  ASSERT_NE(caption, nullptr);
  int value = -1;
  EXPECT_EQ(Combo_GetComboAttribute(main_, STRINGhost, ComboAttr::Visible, &value), 0);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(Combo_SetComboAttribute(main_, STRINGhost, ComboAttr::Visible, 0), 0);
  // isHidden reports the widget's own flag. isVisible would be false anyway, because the main
  // panel is not shown in this test.
  EXPECT_TRUE(combo()->isHidden());
  EXPECT_TRUE(caption->isHidden());
  EXPECT_EQ(Combo_GetComboAttribute(main_, STRINGhost, ComboAttr::Visible, &value), 0);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(Combo_SetComboAttribute(main_, STRINGhost, ComboAttr::Visible, 1), 0);
  EXPECT_FALSE(combo()->isHidden());

  EXPECT_EQ(Combo_SetComboAttribute(main_, STRINGhost, ComboAttr::Dimmed, 1), 0);
  EXPECT_FALSE(combo()->isEnabled());
  EXPECT_EQ(Combo_SetComboAttribute(main_, STRINGhost, ComboAttr::FrameColor, VAL_RED), 0);
  EXPECT_EQ(Combo_GetComboAttribute(main_, STRINGhost, ComboAttr::FrameColor, &value), 0);
  EXPECT_EQ(value, VAL_RED);
  // The number of items can be read but not set; it follows from the list.
  EXPECT_EQ(Combo_SetComboAttribute(main_, STRINGhost, ComboAttr::NumItems, 3), UIE_BAD_ATTRIBUTE);
}

TEST_F(ComboTest, TypingAHostCommitsOnceThroughTheSameCallback) {
  Combo_InsertComboItem(main_, STRINGhost, -1, "known");
  Combo_InsertComboItem(main_, STRINGhost, -1, "other");
  ShowMain();
  QLineEdit* edit = combo()->lineEdit();
  // A new host, the listed entry that is current, and another listed entry
  // (which the combo box also reports as chosen from its list).
  for (const char* typed : {"fresh", "known", "other"}) {
    SCOPED_TRACE(typed);
    // Gives the field the keyboard focus. Events are cleared after this click, so that only those
    // caused by typing are counted.
    QTest::mouseClick(edit, Qt::LeftButton);
    // With all text selected, the first key replaces the old entry instead of adding to it.
    edit->selectAll();
    Events().clear();
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return);
    // The whole list is compared, so a second commit, from the list selection as well as from
    // Return, would fail here.
    EXPECT_EQ(EventsOf(EVENT_COMMIT),
              (std::vector<UiEvent>{{main_, STRINGhost, EVENT_COMMIT, 0, 0}}));
    std::string text;
    GetCtrlVal(main_, STRINGhost, text);
    EXPECT_EQ(text, typed);
  }
}

TEST_F(ComboTest, DiscardGivesBackAStringControl) {
  Combo_InsertComboItem(main_, STRINGhost, -1, "a");
  SetCtrlVal(main_, STRINGhost, "kept");
  ASSERT_EQ(Combo_DiscardComboBox(main_, STRINGhost), 0);
  EXPECT_NE(CtrlAs<QLineEdit>(main_, STRINGhost), nullptr);
  std::string text;
  GetCtrlVal(main_, STRINGhost, text);
  EXPECT_EQ(text, "kept");
  // The control is a plain string again, so a second discard is refused, whereas a second
  // Combo_NewComboBox call succeeds.
  EXPECT_EQ(Combo_DiscardComboBox(main_, STRINGhost), UIE_BAD_CONTROL);
}

}  // namespace
}  // namespace uitest
