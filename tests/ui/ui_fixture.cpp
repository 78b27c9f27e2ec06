/*
 * Builds a panel file as text, writes it to a temporary folder and gives each UI test freshly
 * loaded panels from it, along with a record of the events they raise. Small text helpers are
 * joined into a main panel and a child panel, and FixtureFile writes the result once for the whole
 * run. SetUp registers the recording callback, loads the panels and empties the event list;
 * TearDown discards the panels and empties the list again. The list is shared by all tests in the
 * program, so the clearing keeps one test's events out of the next.
 */
#include "ui_fixture.h"

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <fstream>
#include <memory>

#include "ui/events.h"
#include "ui/panels.h"
#include "ui/qt_bridge.h"

namespace uitest {

namespace {

// Pieces of the file: a control with geometry, number and extra properties.
std::string Geometry(int x, int y, int w, int h) {
  // Every number is written as given. In a Qt form file x and y count from the parent widget's
  // corner, so a control's place is relative to its panel or page.
  return "<property name=\"geometry\"><rect><x>" + std::to_string(x) + "</x><y>" +
         std::to_string(y) + "</y><width>" + std::to_string(w) + "</width><height>" +
         std::to_string(h) + "</height></rect></property>\n";
}

// In Qt's form format stdset="0" marks a dynamic property, one the widget class does not declare
// itself. The value is pasted in without escaping, so it must not contain characters such as < or
// &.
std::string Dyn(const std::string& name, const std::string& type, const std::string& value) {
  return "<property name=\"" + name + "\" stdset=\"0\"><" + type + ">" + value + "</" + type +
         "></property>\n";
}

// For properties the widget class declares, such as text or decimals. The type must be the form
// format's own element name, and the value is not escaped here either.
std::string Prop(const std::string& name, const std::string& type, const std::string& value) {
  return "<property name=\"" + name + "\"><" + type + ">" + value + "</" + type + "></property>\n";
}

// The name is written twice, as the widget's object name and as ctrlName. The extra text lands
// inside the widget element, so it must be complete elements; child widgets can be nested that
// way. With callback false the property is left out entirely.
std::string Control(const std::string& cls, const std::string& name, int number, int x, int y,
                    int w, int h, const std::string& extra, bool callback = true) {
  return "<widget class=\"" + cls + "\" name=\"" + name + "\">\n" + Geometry(x, y, w, h) +
         Dyn("ctrlNumber", "number", std::to_string(number)) + Dyn("ctrlName", "string", name) +
         (callback ? Dyn("callback", "string", "UiTestCb") : std::string()) + extra + "</widget>\n";
}

// A caption gets no ctrlNumber, so it takes up none of the panel's numbers. The buddy property
// ties it to its field through the field's widget name, which must match exactly.
std::string Caption(const std::string& forName, const std::string& text, int x, int y) {
  return "<widget class=\"QLabel\" name=\"lbl_" + forName + "\">\n" + Geometry(x, y, 100, 24) +
         Prop("text", "string", text) + Prop("buddy", "cstring", forName) + "</widget>\n";
}

std::string Items(std::initializer_list<const char*> texts) {
  std::string s;
  for (const char* t : texts) {
    s +=
        "<item><property name=\"text\"><string>" + std::string(t) + "</string></property></item>\n";
  }
  return s;
}

// Many tests compare with literal numbers from this layout, such as the size of 640 by 480, the
// title and the table of four rows by three columns. Change them here and in the tests together.
std::string MainPanel() {
  std::string s = "<widget class=\"QWidget\" name=\"PANELtest\">\n" + Geometry(0, 0, 640, 480) +
                  Prop("windowTitle", "string", "Test panel") + Dyn("panelNumber", "number", "1") +
                  Dyn("callback", "string", "UiTestPanel");
  s += Control("QPushButton", "BTNrun", BTNrun, 10, 10, 80, 24, Prop("text", "string", "RUN"));
  s += Control("QPushButton", "BTNtoggle", BTNtoggle, 100, 10, 80, 24,
               Prop("text", "string", "HOLD") + Prop("checkable", "bool", "true"));
  s += Control("QRadioButton", "RBTram", RBTram, 190, 10, 80, 24, Prop("text", "string", "RAM"));
  s += Control("BinarySwitch", "BINSWset", BINSWset, 280, 10, 90, 24,
               Prop("onText", "string", "SET1") + Prop("offText", "string", "SET0"));
  s += Control("LedControl", "LEDrun", LEDrun, 380, 10, 24, 24, "", false);
  s += Control("QDoubleSpinBox", "NUMgain", NUMgain, kNumGainLeft, kNumGainTop, kNumGainWidth,
               kNumGainHeight,
               Prop("decimals", "number", "2") + Prop("minimum", "double", "0") +
                   Prop("maximum", "double", "100") + Prop("value", "double", "1"));
  s += Caption("NUMgain", "GAIN", 10, kNumGainTop);
  // A read-only indicator. Its range and single decimal must hold what the tests show in it, for
  // example steps of 0.5 up to 25 and whole numbers up to 150; QDoubleSpinBox would clamp or round
  // anything else.
  s += Control("QDoubleSpinBox", "NUMshow", NUMshow, 120, 80, 80, 24,
               Prop("readOnly", "bool", "true") +
                   Prop("buttonSymbols", "enum", "QAbstractSpinBox::NoButtons") +
                   Prop("decimals", "number", "1") + Prop("minimum", "double", "-1000") +
                   Prop("maximum", "double", "1000"),
               false);
  // QSlider itself works in whole numbers, so the range of 0 to 10 and the one decimal place are
  // given as dynamic properties.
  s += Control("QSlider", "SLIDEpower", SLIDEpower, 120, 110, 200, 24,
               Prop("orientation", "enum", "Qt::Horizontal") + Dyn("minValue", "double", "0") +
                   Dyn("maxValue", "double", "10") + Dyn("precision", "number", "1"));
  s += Control("QLineEdit", "STRINGname", STRINGname, 120, 140, 120, 24, "");
  s += Caption("STRINGname", "NAME", 10, 140);
  s += Control("QLabel", "TEXTmsg", TEXTmsg, 250, 140, 70, 24, Prop("text", "string", "Ready"),
               false);
  s += Control("QPlainTextEdit", "TEXTBOXlog", TEXTBOXlog, 10, 170, 200, 60, "", false);
  // Three item values stand beside three item texts, so a change to one list needs the same change
  // in the other.
  s += Control("QComboBox", "DROPmode", DROPmode, 220, 170, 100, 24,
               Dyn("itemValues", "string", "10,20,30") + Items({"A", "B", "C"}));
  // The precisions 0, 2 and 1 are for columns one to three, and the table tests expect texts
  // formatted with exactly these.
  s += Control("QTableWidget", "TABLEgrid", TABLEgrid, 10, 240, 300, 120,
               Prop("rowCount", "number", "4") + Prop("columnCount", "number", "3") +
                   Dyn("columnPrecision", "string", "0,2,1") +
                   "<column><property name=\"text\"><string>ONE</string></property></column>\n"
                   "<column><property name=\"text\"><string>TWO</string></property></column>\n"
                   "<column><property name=\"text\"><string>THREE</string></property></column>\n");
  // The tab control with two pages, each numbering its own controls from 1;
  // page one has a panel callback, page two none.
  std::string pages;
  pages += "<widget class=\"QWidget\" name=\"PAGEone\">\n" + Dyn("tabPage", "bool", "true") +
           Dyn("callback", "string", "UiTestPanel") +
           "<attribute name=\"title\"><string>ONE</string></attribute>\n" +
           Control("QDoubleSpinBox", "NUMpage", PAGE1_NUMpage, kPageNumLeft, kPageNumTop, 80, 24,
                   Prop("maximum", "double", "1000")) +
           "</widget>\n";
  pages += "<widget class=\"QWidget\" name=\"PAGEtwo\">\n" + Dyn("tabPage", "bool", "true") +
           "<attribute name=\"title\"><string>TWO</string></attribute>\n" +
           Control("QLineEdit", "STRINGpage", PAGE2_STRINGpage, 30, 40, 100, 24, "") +
           Control("QPushButton", "BTNpage", PAGE2_BTNpage, 30, 80, 80, 24,
                   Prop("text", "string", "GO")) +
           "</widget>\n";
  // The pages are nested in the tab control through the extra text. Their order sets the index:
  // page one is 0 and page two is 1, as SetUp asks for them.
  s += Control("QTabWidget", "TABpages", TABpages, 330, 50, 280, 180,
               Prop("currentIndex", "number", "0") + pages);
  s += Control("GraphControl", "GRAPHview", GRAPHview, 330, 240, 280, 120, "", false);
  s += Control("QLineEdit", "STRINGhelp", STRINGhelp, 10, 370, 120, 24,
               Dyn("helpText", "string", "Help only."), false);
  s += Control("QLineEdit", "STRINGhost", STRINGhost, 140, 400, 140, 24,
               Prop("text", "string", "localhost") + Prop("toolTip", "string", "host"));
  s += Caption("STRINGhost", "HOST", 140, 370);
  s += "</widget>\n";
  return s;
}

// Stands beside the main panel in the file, not inside it. It becomes a child only because SetUp
// loads it with the main panel as parent. Its 200 by 90 pixels at 420, 380 are checked by the
// panel tests.
std::string ChildPanel() {
  std::string s = "<widget class=\"QWidget\" name=\"PANELchild\">\n" + Geometry(420, 380, 200, 90) +
                  Dyn("panelNumber", "number", "2") + Dyn("callback", "string", "UiTestPanel");
  s += Control("QPushButton", "BTNchild", CHILD_BTNchild, 10, 10, 80, 24,
               Prop("text", "string", "OK"));
  s += Control("QLabel", "TEXTchild", CHILD_TEXTchild, 10, 40, 80, 24,
               Prop("text", "string", "child"), false);
  s += "</widget>\n";
  return s;
}

// The folder is created on first use and shared by all tests. QTemporaryDir removes it with its
// contents when the static object is destroyed at program exit.
QTemporaryDir& Temp() {
  static QTemporaryDir dir;
  return dir;
}

}  // namespace

// An outer widget holds both panels, so one file serves two loads that differ only in the panel
// number.
std::string FixtureText() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\">\n"
         "<class>UiTest</class>\n<widget class=\"QWidget\" name=\"UiTest\">\n" +
         Geometry(0, 0, 800, 600) + MainPanel() + ChildPanel() + "</widget>\n</ui>\n";
}

std::string TempDir() {
  return Temp().path().toStdString();
}

// Replaces a file of the same name. Binary mode and an explicit length keep the bytes exactly as
// given, which the test with a damaged file needs. The stream closes as the function ends, so the
// file is complete when the caller opens it.
std::string WriteTempFile(std::string_view name, std::string_view content) {
  const std::string path = TempDir() + "/" + std::string(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return path;
}

// Written on the first call only; later tests get the same path, so no test may change this file.
const std::string& FixtureFile() {
  static const std::string path = WriteTempFile("fixture.uir", FixtureText());
  return path;
}

// GoogleTest uses this to print an event in a failure message in place of its raw bytes.
std::ostream& operator<<(std::ostream& os, const UiEvent& e) {
  return os << "{panel " << e.panel << ", control " << e.control << ", event " << e.event << ", "
            << e.data1 << ", " << e.data2 << "}";
}

std::vector<UiEvent>& Events() {
  static std::vector<UiEvent> events;
  return events;
}

// Keeps everything except the callback data pointer, in the order the events arrive.
int RecordEvent(int panel, int control, int event, void*, int eventData1, int eventData2) {
  Events().push_back({panel, control, event, eventData1, eventData2});
  return 0;
}

// Returns copies in their original order, so events that arrive later do not alter a result
// already taken.
std::vector<UiEvent> EventsOf(int event) {
  std::vector<UiEvent> out;
  for (const UiEvent& e : Events()) {
    if (e.event == event) out.push_back(e);
  }
  return out;
}

std::vector<UiEvent> EventsWithout(int event) {
  std::vector<UiEvent> out;
  for (const UiEvent& e : Events()) {
    if (e.event != event) out.push_back(e);
  }
  return out;
}

// The order matters: the main panel comes first because its handle is the child's parent and leads
// to the tab pages. The list is cleared last, so that anything recorded during loading does not
// count in a test. A failed assertion here skips the test body, while TearDown still runs.
void UiTest::SetUp() {
  RegisterCallbacks({{"UiTestCb", RecordEvent}, {"UiTestPanel", RecordEvent}});
  main_ = LoadPanel(0, FixtureFile(), kMainPanel);
  ASSERT_GT(main_, 0);
  child_ = LoadPanel(main_, FixtureFile(), kChildPanel);
  ASSERT_GT(child_, 0);
  ASSERT_EQ(GetPanelHandleFromTabPage(main_, TABpages, 0, &page1_), 0);
  ASSERT_EQ(GetPanelHandleFromTabPage(main_, TABpages, 1, &page2_), 0);
  Events().clear();
}

void UiTest::TearDown() {
  SetFallbackCallback(nullptr);
  // Discarding the main panel takes the child and the pages along. A test that has already
  // discarded it sets main_ to 0 to skip this. The list is emptied afterwards to drop anything
  // recorded on the way.
  if (main_ > 0) DiscardPanel(main_);
  Events().clear();
}

void UiTest::ShowMain() {
  DisplayPanel(main_);
  DisplayPanel(child_);
  QWidget* w = PanelWidget(main_);
  w->activateWindow();
  // Waits until the window system has made the window active, which clicks and typing in the tests
  // depend on. A failed assertion leaves only this helper, not the calling test.
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// Control 0 stands for the panel itself, so one call serves for both panels and controls.
QWidget* UiTest::W(int panel, int control) const {
  return control == 0 ? PanelWidget(panel) : CtrlWidget(panel, control);
}

}  // namespace uitest
