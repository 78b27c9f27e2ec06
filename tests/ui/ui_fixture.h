#pragma once
// A panel file with one control of every kind, loaded fresh for every test,
// and a recorder of the events the controls deliver to the program.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace uitest {

// Panel numbers of the fixture file.
enum : int { kMainPanel = 1, kChildPanel = 2 };

// Controls of the main panel.
enum : int {
  BTNrun = 1,
  BTNtoggle = 2,
  RBTram = 3,
  BINSWset = 4,
  LEDrun = 5,
  NUMgain = 6,     // decimals 2, 0 .. 100, caption "GAIN"
  NUMshow = 7,     // indicator
  SLIDEpower = 8,  // 0 .. 10, precision 1
  STRINGname = 9,  // caption "NAME"
  TEXTmsg = 10,    // label without a callback
  TEXTBOXlog = 11,
  DROPmode = 12,   // A, B, C with the values 10, 20, 30
  TABLEgrid = 13,  // 4 rows x 3 columns, column precision 0, 2, 1
  TABpages = 14,   // two pages
  GRAPHview = 15,
  STRINGhelp = 16,  // help text, no callback
  STRINGhost = 17,  // caption "HOST", text "localhost"
};
// Controls of the tab pages and of the child panel.
enum : int { PAGE1_NUMpage = 1, PAGE2_STRINGpage = 1, PAGE2_BTNpage = 2 };
enum : int { CHILD_BTNchild = 1, CHILD_TEXTchild = 2 };

// Where the fixture file puts things (panel-relative pixels).
constexpr int kNumGainTop = 50, kNumGainLeft = 120, kNumGainHeight = 24, kNumGainWidth = 80;
constexpr int kPageNumTop = 20, kPageNumLeft = 10;

// The text of the fixture file, and the file itself (written once per test program).
std::string FixtureText();
const std::string& FixtureFile();
// A file in the test program's temporary folder with the given content.
std::string WriteTempFile(std::string_view name, std::string_view content);
std::string TempDir();

struct UiEvent {
  int panel = 0;
  int control = 0;
  int event = 0;
  int data1 = 0;
  int data2 = 0;
  friend bool operator==(const UiEvent&, const UiEvent&) = default;
};
std::ostream& operator<<(std::ostream& os, const UiEvent& e);

// Every event the test callbacks ("UiTestCb" for controls, "UiTestPanel" for
// panels) and the recording fallback saw, in order.
std::vector<UiEvent>& Events();
int RecordEvent(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);
// The recorded events of one kind, and all but those of one kind (clicks move
// the focus, and panels and controls report losing it).
std::vector<UiEvent> EventsOf(int event);
std::vector<UiEvent> EventsWithout(int event);

// The main panel (top level) and the child panel inside it, loaded for every test.
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Shows the main panel and waits until it is the active window (focus and
  // input need that).
  void ShowMain();
  // The widget of a control, or of a panel with control 0.
  QWidget* W(int panel, int control) const;

  int main_ = 0;
  int child_ = 0;
  int page1_ = 0;
  int page2_ = 0;
};

}  // namespace uitest
