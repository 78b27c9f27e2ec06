// Values and attributes of every kind of control.
#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <variant>

#include "ui/qt_bridge.h"
#include "ui/userint.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

// One number written to a control and the number it should give back; the two differ where the
// control clamps, rounds or reduces the value to on and off.
struct NumberCase {
  const char* what;
  int control;
  double set;
  double expected;
};

// Writes each number with SetCtrlVal and reads it back as a double. The control adapts the value
// silently: 250 becomes the maximum 100, 2.54 becomes 2.5 on a slide with one decimal, and 7
// becomes 1 on a toggle button, while the call still returns 0.
TEST_F(UiTest, NumbersGoInAndComeBackWithoutEvents) {
  const NumberCase cases[] = {
      {"numeric", NUMgain, 42.25, 42.25},
      {"numeric at its maximum", NUMgain, 250, 100},
      {"indicator", NUMshow, -3.5, -3.5},
      {"slide at its precision", SLIDEpower, 2.5, 2.5},
      {"slide rounds to its precision", SLIDEpower, 2.54, 2.5},
      {"slide at its maximum", SLIDEpower, 20, 10},
      {"toggle button on", BTNtoggle, 1, 1},
      {"toggle button any non-zero", BTNtoggle, 7, 1},
      {"radio button", RBTram, 1, 1},
      {"binary switch", BINSWset, 1, 1},
      {"LED", LEDrun, 1, 1},
      {"ring by item value", DROPmode, 20, 20},
      {"string control", STRINGname, 7, 7},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(SetCtrlVal(main_, c.control, c.set), 0);
    // A value no case expects, so a read that leaves its output untouched is noticed.
    double value = -999;
    EXPECT_EQ(GetCtrlVal(main_, c.control, value), 0);
    EXPECT_DOUBLE_EQ(value, c.expected);
  }
  std::string text;
  GetCtrlVal(main_, STRINGname, text);
  // The string control stores the number as plain text without decimals.
  EXPECT_EQ(text, "7");
  EXPECT_TRUE(Events().empty()) << "programmatic changes deliver no event";
}

// Has no expected field, because text must come back exactly as it was written.
struct TextCase {
  const char* what;
  int control;
  const char* set;
};

// The same call serves several kinds of control: it sets the text of a string or label, the
// caption of a button, and in a ring it selects the item with that label.
TEST_F(UiTest, TextsGoInAndComeBackWithoutEvents) {
  const TextCase cases[] = {
      {"string control", STRINGname, "sensor 1"},
      {"label", TEXTmsg, "Done"},
      {"button caption", BTNrun, "GO"},
      {"ring by item text", DROPmode, "C"},
      {"empty text", STRINGname, ""},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(SetCtrlVal(main_, c.control, c.set), 0);
    // Not empty, so that the empty-text case proves the output was really overwritten.
    std::string text = "?";
    EXPECT_EQ(GetCtrlVal(main_, c.control, text), 0);
    EXPECT_EQ(text, c.set);
  }
  double value = 0;
  GetCtrlVal(main_, DROPmode, value);
  // Selecting "C" by its label also moves the numeric value, since label and value belong to the
  // same item.
  EXPECT_EQ(value, 30) << "the ring set by text reads back its item value";
  EXPECT_TRUE(Events().empty());
}

// Fractions are cut off towards zero, as in a C++ cast: 3.99 gives 3 and -3.5 gives -3, not -4.
TEST_F(UiTest, NumbersReadIntoIntegersAreTruncated) {
  SetCtrlVal(main_, NUMgain, 3.99);
  int i = 0;
  EXPECT_EQ(GetCtrlVal(main_, NUMgain, i), 0);
  EXPECT_EQ(i, 3);
  SetCtrlVal(main_, NUMshow, -3.5);
  EXPECT_EQ(GetCtrlVal(main_, NUMshow, i), 0);
  EXPECT_EQ(i, -3);
  std::uint16_t word = 0;
  SetCtrlVal(main_, NUMgain, 65.7);
  EXPECT_EQ(GetCtrlVal(main_, NUMgain, word), 0);
  EXPECT_EQ(word, 65);

  // Beyond the type's range, or not a number: held to the range, never undefined.
  EXPECT_EQ(NumberAs<std::uint16_t>(-1.0), 0);
  // A plain cast of 70000.0 to a 16-bit type would be undefined behaviour, so NumberAs has to
  // check the range before it converts.
  EXPECT_EQ(NumberAs<std::uint16_t>(70000.0), 65535);
  // NaN compares false with both limits, so it needs a rule of its own: it becomes 0.
  EXPECT_EQ(NumberAs<std::uint16_t>(std::nan("")), 0);
  EXPECT_EQ(NumberAs<int>(-1e30), std::numeric_limits<int>::min());
  EXPECT_EQ(NumberAs<std::int64_t>(1e30), std::numeric_limits<std::int64_t>::max());
  // This double is 2^64, one more than the largest 64-bit value. That largest value itself rounds
  // up to 2^64 as a double, so a test for "greater than the maximum" would let this number through
  // to the cast.
  EXPECT_EQ(NumberAs<std::uint64_t>(1.8446744073709552e19),
            std::numeric_limits<std::uint64_t>::max());
  // Below the minimum as a double, but it fits once the fraction is cut off.
  EXPECT_EQ(NumberAs<std::int16_t>(-32768.9), -32768);
}

// The ring starts with three items, whose values are 10, 20 and 30 at indexes 0, 1 and 2. The test
// follows one ring through all its steps, so each step relies on the items and the selection left
// by the one before.
TEST_F(UiTest, RingByValueAndByIndex) {
  int index = -1;
  EXPECT_EQ(SetCtrlIndex(main_, DROPmode, 2), 0);
  double value = 0;
  GetCtrlVal(main_, DROPmode, value);
  EXPECT_EQ(value, 30);
  EXPECT_EQ(SetCtrlVal(main_, DROPmode, 10), 0);
  EXPECT_EQ(GetCtrlIndex(main_, DROPmode, &index), 0);
  EXPECT_EQ(index, 0);

  // A label no item has changes nothing.
  EXPECT_EQ(SetCtrlVal(main_, DROPmode, "Z"), UIE_BAD_VALUE);
  GetCtrlIndex(main_, DROPmode, &index);
  EXPECT_EQ(index, 0);
  // With three items, 3 is the first index out of range.
  EXPECT_EQ(SetCtrlIndex(main_, DROPmode, 3), UIE_BAD_INDEX);

  // A number no item has is held and given back, shown with no item selected,
  // so that reading the ring never yields the value shown before.
  EXPECT_EQ(SetCtrlVal(main_, DROPmode, 25), 0);
  GetCtrlIndex(main_, DROPmode, &index);
  // The index is -1 while the number is held, so code that uses the index must allow for no
  // selection even though GetCtrlVal succeeds.
  EXPECT_EQ(index, -1);
  EXPECT_EQ(CtrlAs<QComboBox>(main_, DROPmode)->placeholderText(), "25");
  std::uint16_t word = 0;
  EXPECT_EQ(GetCtrlVal(main_, DROPmode, word), 0);
  EXPECT_EQ(word, 25);
  // NaN is refused rather than held like other numbers without an item.
  EXPECT_EQ(SetCtrlVal(main_, DROPmode, std::nan("")), UIE_BAD_VALUE);
  // Picking an item, as the operator does, ends it.
  CtrlAs<QComboBox>(main_, DROPmode)->setCurrentIndex(1);
  GetCtrlVal(main_, DROPmode, value);
  EXPECT_EQ(value, 20);
  // Holds 25 again and then selects a real item by value, which has to clear the placeholder just
  // as picking one does.
  EXPECT_EQ(SetCtrlVal(main_, DROPmode, 25), 0);
  EXPECT_EQ(SetCtrlVal(main_, DROPmode, 10), 0);
  EXPECT_EQ(CtrlAs<QComboBox>(main_, DROPmode)->placeholderText(), "");
  EXPECT_TRUE(Events().empty()) << "setting a value reports nothing";

  std::string label;
  EXPECT_EQ(GetLabelFromIndex(main_, DROPmode, 1, label), 0);
  EXPECT_EQ(label, "B");
  EXPECT_EQ(GetValueFromIndex(main_, DROPmode, 1, value), 0);
  EXPECT_EQ(value, 20);

  EXPECT_EQ(InsertListItem(main_, DROPmode, -1, "D", 40), 0);
  // Appending 40 and inserting -5 in front gives the values -5, 10, 20, 30, 40, so 40 is found at
  // index 4 below.
  EXPECT_EQ(InsertListItem(main_, DROPmode, 0, "Z", -5), 0);
  int count = 0;
  GetNumListItems(main_, DROPmode, &count);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(SetCtrlVal(main_, DROPmode, 40), 0);
  GetCtrlIndex(main_, DROPmode, &index);
  EXPECT_EQ(index, 4);
  // Deleting from index 2 leaves -5 and 10.
  EXPECT_EQ(DeleteListItem(main_, DROPmode, 2, -1), 0) << "count -1 deletes to the end";
  GetNumListItems(main_, DROPmode, &count);
  EXPECT_EQ(count, 2);
  // Holds a number without an item, so that clearing the list has to drop it too; otherwise the
  // read below would still give 99.
  SetCtrlVal(main_, DROPmode, 99);
  EXPECT_EQ(ClearListCtrl(main_, DROPmode), 0);
  GetNumListItems(main_, DROPmode, &count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(GetCtrlVal(main_, DROPmode, value), UIE_BAD_VALUE) << "an empty ring has no value";
  EXPECT_TRUE(Events().empty());
}

// SetCtrlVal adds to a text box where it replaces the content of other controls. It inserts no
// line break, so the caller supplies "\n" as the first write does.
TEST_F(UiTest, TextBoxAppendsAndResetReplaces) {
  EXPECT_EQ(SetCtrlVal(main_, TEXTBOXlog, "first\n"), 0);
  EXPECT_EQ(SetCtrlVal(main_, TEXTBOXlog, "second"), 0);
  std::string text;
  GetCtrlVal(main_, TEXTBOXlog, text);
  EXPECT_EQ(text, "first\nsecond");
  EXPECT_EQ(ResetTextBox(main_, TEXTBOXlog, "only"), 0);
  GetCtrlVal(main_, TEXTBOXlog, text);
  EXPECT_EQ(text, "only");
  EXPECT_EQ(ResetTextBox(main_, TEXTBOXlog, ""), 0);
  GetCtrlVal(main_, TEXTBOXlog, text);
  EXPECT_EQ(text, "");
}

// The slide's precision sets the step its values are rounded to. Changing it must keep the present
// value and the range, and changing a limit affects the values written afterwards.
TEST_F(UiTest, SlidePrecisionKeepsTheValue) {
  SetCtrlVal(main_, SLIDEpower, 2.5);
  ASSERT_EQ(SetCtrlAttribute(main_, SLIDEpower, Attr::Precision, 2), 0);
  double value = 0;
  GetCtrlVal(main_, SLIDEpower, value);
  EXPECT_DOUBLE_EQ(value, 2.5);
  // With two decimals this value is kept; at the slide's initial precision it is rounded to 2.5.
  SetCtrlVal(main_, SLIDEpower, 2.54);
  GetCtrlVal(main_, SLIDEpower, value);
  EXPECT_DOUBLE_EQ(value, 2.54);
  double max = 0;
  // The limit is still 10 in the caller's units after the change of precision.
  EXPECT_EQ(GetCtrlAttribute(main_, SLIDEpower, Attr::MaxValue, max), 0);
  EXPECT_EQ(max, 10);

  // The new limit clamps at once: 8 is held to 5, and further down -3 is held to the new minimum
  // -2.
  EXPECT_EQ(SetCtrlAttribute(main_, SLIDEpower, Attr::MaxValue, 5.0), 0);
  SetCtrlVal(main_, SLIDEpower, 8);
  GetCtrlVal(main_, SLIDEpower, value);
  EXPECT_EQ(value, 5);
  // An int is accepted for this limit as well as the double used for the maximum.
  EXPECT_EQ(SetCtrlAttribute(main_, SLIDEpower, Attr::MinValue, -2), 0);
  SetCtrlVal(main_, SLIDEpower, -3);
  GetCtrlVal(main_, SLIDEpower, value);
  EXPECT_EQ(value, -2);
  EXPECT_TRUE(Events().empty());
}

// The type held in value selects the getter used for reading back, so each case must store the
// type its attribute works with: int, double or string.
struct AttrCase {
  const char* what;
  int control;
  Attr attr;
  AttrValue value;
};

// Each attribute is written and read back through the matching overload. Cases for the same
// control build on each other: the minimum 10 is set before the maximum 20, which keeps the range
// valid throughout.
TEST_F(UiTest, AttributesReadBackAsSet) {
  // Texts are spelled as std::string to select the text alternative of AttrValue, and CtrlMode is
  // cast because a scoped enum does not convert to int by itself.
  const AttrCase cases[] = {
      {"dimmed", NUMgain, Attr::Dimmed, 1},
      {"visible", STRINGname, Attr::Visible, 0},
      {"text colour of a numeric", NUMgain, Attr::TextColor, VAL_RED},
      {"text colour of a label", TEXTmsg, Attr::TextColor, VAL_BLUE},
      {"text colour of a button", BTNrun, Attr::TextColor, VAL_DK_GREEN},
      {"background of a string", STRINGname, Attr::TextBgColor, VAL_YELLOW},
      {"background of a label", TEXTmsg, Attr::TextBgColor, VAL_CYAN},
      {"numeric minimum", NUMgain, Attr::MinValue, 10.0},
      {"numeric maximum", NUMgain, Attr::MaxValue, 20.0},
      {"numeric increment", NUMgain, Attr::Increment, 0.5},
      {"numeric precision", NUMgain, Attr::Precision, 3},
      {"caption of a numeric", NUMgain, Attr::LabelText, std::string("GAIN [dB]")},
      {"caption of a button", BTNrun, Attr::LabelText, std::string("START")},
      {"tooltip", BTNrun, Attr::TooltipText, std::string("starts it")},
      {"bold", TEXTmsg, Attr::TextBold, 1},
      {"help text", NUMgain, Attr::HelpText, std::string("GAIN:\nthe gain.")},
      {"indicator mode", STRINGname, Attr::CtrlMode, static_cast<int>(CtrlMode::Indicator)},
  };
  for (const AttrCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(SetCtrlAttribute(main_, c.control, c.attr, c.value), 0);
    // get_if returns null when the variant holds another type, so the branches try int, then
    // double, and leave string for the last.
    if (const int* i = std::get_if<int>(&c.value)) {
      int got = -1;
      EXPECT_EQ(GetCtrlAttribute(main_, c.control, c.attr, got), 0);
      EXPECT_EQ(got, *i);
    } else if (const double* d = std::get_if<double>(&c.value)) {
      double got = -1;
      EXPECT_EQ(GetCtrlAttribute(main_, c.control, c.attr, got), 0);
      EXPECT_EQ(got, *d);
    } else {
      std::string got;
      EXPECT_EQ(GetCtrlAttribute(main_, c.control, c.attr, got), 0);
      EXPECT_EQ(got, std::get<std::string>(c.value));
    }
  }
  EXPECT_TRUE(Events().empty());
}

// Looks at the Qt widgets themselves, since reading back an attribute would not show whether it
// took effect. The caption is a separate label named after the control, and it has to be dimmed
// and hidden along with it.
TEST_F(UiTest, AttributesReachTheWidgetsAndTheirCaptions) {
  auto* caption = qobject_cast<QLabel*>(W(main_, 0)->findChild<QLabel*>("lbl_NUMgain"));
  ASSERT_NE(caption, nullptr);
  SetCtrlAttribute(main_, NUMgain, Attr::Dimmed, 1);
  EXPECT_FALSE(W(main_, NUMgain)->isEnabled());
  EXPECT_FALSE(caption->isEnabled());
  SetCtrlAttribute(main_, NUMgain, Attr::Visible, 0);
  EXPECT_TRUE(W(main_, NUMgain)->isHidden());
  EXPECT_TRUE(caption->isHidden());
  SetCtrlAttribute(main_, NUMgain, Attr::LabelText, std::string("LEVEL"));
  // The caption's text can be changed while it is hidden and dimmed.
  EXPECT_EQ(caption->text(), "LEVEL");

  auto* spin = qobject_cast<QDoubleSpinBox*>(W(main_, NUMgain));
  SetCtrlAttribute(main_, NUMgain, Attr::CtrlMode, static_cast<int>(CtrlMode::Indicator));
  EXPECT_TRUE(spin->isReadOnly());
  // Hot mode accepts input again; only Indicator makes the field read-only.
  SetCtrlAttribute(main_, NUMgain, Attr::CtrlMode, static_cast<int>(CtrlMode::Hot));
  EXPECT_FALSE(spin->isReadOnly());

  // Ranges clamp what the program writes afterwards.
  SetCtrlAttribute(main_, NUMgain, Attr::MaxValue, 20.0);
  SetCtrlVal(main_, NUMgain, 50);
  double value = 0;
  GetCtrlVal(main_, NUMgain, value);
  EXPECT_EQ(value, 20);
}

// No mode is set in this test, so the values come from the loaded panel. Read together, the two
// controls show that Indicator is not simply the default.
TEST_F(UiTest, IndicatorFromTheFileReadsAsIndicator) {
  int mode = -1;
  EXPECT_EQ(GetCtrlAttribute(main_, NUMshow, Attr::CtrlMode, mode), 0);
  EXPECT_EQ(mode, static_cast<int>(CtrlMode::Indicator));
  EXPECT_EQ(GetCtrlAttribute(main_, NUMgain, Attr::CtrlMode, mode), 0);
  EXPECT_EQ(mode, static_cast<int>(CtrlMode::Normal));
}

TEST_F(UiTest, BoundingRectIsRelativeToTheControlsOwnPanel) {
  ShowMain();  // tab pages get their place inside the tab control only when shown
  int top = 0, left = 0, height = 0, width = 0;
  ASSERT_EQ(GetCtrlBoundingRect(main_, NUMgain, &top, &left, &height, &width), 0);
  EXPECT_EQ(top, kNumGainTop);
  EXPECT_EQ(left, kNumGainLeft);
  EXPECT_EQ(height, kNumGainHeight);
  EXPECT_EQ(width, kNumGainWidth);

  // Null may be passed for any of the sizes the caller does not need.
  ASSERT_EQ(GetCtrlBoundingRect(page1_, PAGE1_NUMpage, &top, &left, nullptr, nullptr), 0);
  EXPECT_EQ(top, kPageNumTop);
  EXPECT_EQ(left, kPageNumLeft);

  // Moves the control vertically and widens it; the left edge is checked below to show that it
  // stays where it was.
  ASSERT_EQ(SetCtrlAttribute(page1_, PAGE1_NUMpage, Attr::Top, 60), 0);
  ASSERT_EQ(SetCtrlAttribute(page1_, PAGE1_NUMpage, Attr::Width, 120), 0);
  GetCtrlBoundingRect(page1_, PAGE1_NUMpage, &top, &left, nullptr, &width);
  EXPECT_EQ(top, 60);
  EXPECT_EQ(left, kPageNumLeft);
  EXPECT_EQ(width, 120);
  int attr = 0;
  GetCtrlAttribute(page1_, PAGE1_NUMpage, Attr::Top, attr);
  // The attribute and the bounding rectangle must report the same place.
  EXPECT_EQ(attr, 60);
}

// Holds the code a call has already returned, not the call itself.
struct ErrorCase {
  const char* what;
  int result;
  int expected;
};

// Every wrong use has to come back as an error code that tells a bad panel, control, attribute and
// value apart. A missing panel is reported even when the control id would be valid elsewhere.
TEST_F(UiTest, BadControlsAttributesAndValues) {
  int i = 0;
  double d = 0;
  // The calls run while this array is built, from top to bottom, before the loop compares
  // anything. Whether a value is refused depends on the control: a number is wrong for a push
  // button although a toggle button takes one. Precision 16 and mode 3 have the right type but lie
  // outside the accepted range.
  const ErrorCase cases[] = {
      {"no such control", SetCtrlVal(main_, 99, 1), UIE_BAD_CONTROL},
      {"no such panel", SetCtrlVal(9999, BTNrun, "x"), UIE_BAD_PANEL},
      {"read from no such panel", GetCtrlVal(9999, NUMgain, d), UIE_BAD_PANEL},
      {"attribute on no such panel", SetCtrlAttribute(9999, NUMgain, Attr::Dimmed, 1),
       UIE_BAD_PANEL},
      {"table cell on no such panel", SetTableCellVal(9999, TABLEgrid, MakePoint(1, 1), 1.0),
       UIE_BAD_PANEL},
      {"list items on no such panel", ClearListCtrl(9999, DROPmode), UIE_BAD_PANEL},
      {"read from no such control", GetCtrlVal(main_, 99, d), UIE_BAD_CONTROL},
      {"attribute of no such control", SetCtrlAttribute(main_, 99, Attr::Dimmed, 1),
       UIE_BAD_CONTROL},
      {"range of a button", SetCtrlAttribute(main_, BTNrun, Attr::MinValue, 1.0),
       UIE_BAD_ATTRIBUTE},
      {"precision of a string", SetCtrlAttribute(main_, STRINGname, Attr::Precision, 2),
       UIE_BAD_ATTRIBUTE},
      {"rows of a numeric", GetCtrlAttribute(main_, NUMgain, Attr::NumRows, i), UIE_BAD_ATTRIBUTE},
      {"text for a number", SetCtrlAttribute(main_, NUMgain, Attr::Dimmed, std::string("1")),
       UIE_BAD_VALUE},
      {"number for a text", SetCtrlAttribute(main_, NUMgain, Attr::LabelText, 1), UIE_BAD_VALUE},
      {"precision out of range", SetCtrlAttribute(main_, NUMgain, Attr::Precision, 16),
       UIE_BAD_VALUE},
      {"mode out of range", SetCtrlAttribute(main_, NUMgain, Attr::CtrlMode, 3), UIE_BAD_VALUE},
      {"text attribute read as number", GetCtrlAttribute(main_, NUMgain, Attr::LabelText, i),
       UIE_BAD_ATTRIBUTE},
      {"number from a label", GetCtrlVal(main_, TEXTmsg, d), UIE_BAD_VALUE},
      {"number into a push button", SetCtrlVal(main_, BTNrun, 1), UIE_BAD_VALUE},
      {"list items of a numeric", InsertListItem(main_, NUMgain, -1, "x", 1), UIE_BAD_CONTROL},
  };
  // Non-fatal checks, so one wrong code does not hide the others; the case's text names the one
  // that failed.
  for (const ErrorCase& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
}

}  // namespace
}  // namespace uitest
