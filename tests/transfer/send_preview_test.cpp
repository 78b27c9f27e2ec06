// SEND's preview of what it changes in its target, the connection page's
// option that turns it off, and the window comparing RAM, EEPROM and a file.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/compare_window.h"
#include "app/main_window.h"
#include "app/panel_mapping.h"
#include "app/transfer.h"
#include "files/parameter_file.h"
#include "files/settings_file.h"
#include "link/frame.h"
#include "model/parameter_model.h"
#include "support/panel_fixture.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

// The first word of a record given as hex, low byte first.
unsigned PowerOf(const std::string& hex) {
  return static_cast<unsigned>(std::stoul(hex.substr(0, 2), nullptr, 16) |
                               (std::stoul(hex.substr(2, 2), nullptr, 16) << 8));
}

// The rows the compare window's table shows.
int Rows() {
  int rows = 0;
  std::string text;
  while (GetTableCellVal(ComparePanel(), COMPARE_TABLEcompare, MakePoint(1, rows + 1), text) >= 0) {
    ++rows;
  }
  return rows;
}

class SendPreviewTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    if (HasFatalFailure()) return;
    SetCtrlVal(pConn, CONN_CHECKsendPreview, 1);
  }
  void TearDown() override {
    DiscardCompare();
    SimTest::TearDown();
  }

  // The sensor's memory and the working copy of set `set` hold the same.
  static void SameOnBoth(bool eeprom, std::uint16_t set) {
    ParameterSet& s = set == 0 ? pset0 : pset1;
    TeachTable& t = set == 0 ? ttable0 : ttable1;
    s = SampleSet();
    t = SampleTable(static_cast<std::uint16_t>(20 + set));
    SetSimRecord(eeprom, set, Hex(ToWire(s)));
    SetSimRecord(eeprom, 2 + set, Hex(ToWire(t)));
    SelectParameterSet(set);
    SetCtrlVal(pPA, PANEL_BINSWpset, set);
    SetPanelValues(&s, &t);
  }
  static void ChooseTarget(int button) {
    SetCtrlVal(pPA, button, 1);
    DeliverEvent(pPA, button, EVENT_VAL_CHANGED);
  }
};

TEST_F(SendPreviewTest, SendShowsTheFieldsItChangesAndWritesOnYes) {
  SameOnBoth(true, 0);
  ChooseTarget(PANEL_RBTEeprom);
  const std::string before = SimRecord(true, 0);
  SetCtrlVal(pPara2, PARA2_SLIDEPower, 333);
  SetTableCellVal(pTTAB, TTAB_TABLEteach, MakePoint(5, 2), 0.57);
  const std::uint16_t expt = ttable0[1][EXPT];
  Answer(1);

  Click(pPA, PANEL_BTNSend);

  ASSERT_EQ(dialogs().size(), 1u);
  EXPECT_EQ(dialogs()[0].kind, DialogKind::Confirm);
  EXPECT_EQ(dialogs()[0].title, "SEND!");
  char exptText[16];
  std::snprintf(exptText, sizeof exptText, "%u.%02u", expt / 100u, expt % 100u);
  EXPECT_EQ(dialogs()[0].text,
            "SEND to EEPROM SET0: 2 fields change:\nSET0 Power: 640 -> 333\n"
            "SET0 row 2 EXPT: " +
                std::to_string(expt) + " (" + exptText + ") -> 57 (0.57)\n\nSend?");
  // What the memory holds is read first, then the set and its table go.
  EXPECT_EQ(SimLog(), "4:0 4:2 3:0 3:2");
  EXPECT_NE(SimRecord(true, 0), before);
  EXPECT_EQ(SimRecord(true, 0), Hex(ToWire(pset0)));
  EXPECT_EQ(StatusLine(), "Transmission successful [SET0] - Line Ok!");
}

TEST_F(SendPreviewTest, NothingChangesIsSaidAndNoSendsNothing) {
  SameOnBoth(false, 1);
  ChooseTarget(PANEL_RBTRam);
  Answer(0);

  Click(pPA, PANEL_BTNSend);

  ASSERT_EQ(dialogs().size(), 1u);
  EXPECT_EQ(dialogs()[0].text, "SEND to RAM SET1: nothing changes\n\nSend?");
  EXPECT_EQ(SimLog(), "2:1 2:3");
  EXPECT_EQ(StatusLine(), "Parameter not sent!");
}

TEST_F(SendPreviewTest, AMemoryThatCannotBeReadIsSaidAndTheOperatorDecides) {
  SameOnBoth(false, 0);
  ChooseTarget(PANEL_RBTRam);
  ASSERT_EQ(Sim("fault drop order 2 count 1").substr(0, 2), "OK");
  Answer(1);

  Click(pPA, PANEL_BTNSend);

  ASSERT_EQ(dialogs().size(), 1u);
  EXPECT_EQ(dialogs()[0].text,
            "SEND to RAM SET0: What RAM SET0 holds now could not be read (Timeout-RS-232 para "
            "...).\n\nSend?");
  EXPECT_EQ(SimLog(), "2:0 1:0 1:2");
  EXPECT_EQ(StatusLine(), "Transmission successful [SET0] - Line Ok!");
}

TEST_F(SendPreviewTest, TheOptionOffSendsAtOnceAndIsKeptInTheSettingsFile) {
  SameOnBoth(false, 0);
  ChooseTarget(PANEL_RBTRam);
  SetCtrlVal(pConn, CONN_CHECKsendPreview, 0);
  Click(pPA, PANEL_BTNSend);
  EXPECT_TRUE(dialogs().empty());
  // Without the preview's read, SEND reads what RAM held itself, for the audit log.
  EXPECT_EQ(SimLog(), "2:0 2:2 1:0 1:2");

  // Written only when off; a file without the key, or with anything but 0, has it on.
  const std::string file = tempDir_ + "/VELMAR-Vudad.ini";
  const auto text = [&] {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  ASSERT_EQ(WriteIniFile(file).result, 0);
  EXPECT_NE(text().find("SEND PREVIEW = 0"), std::string::npos) << text();
  SetCtrlVal(pConn, CONN_CHECKsendPreview, 1);
  ReadIniFile(file);
  EXPECT_EQ(CtrlInt(pConn, CONN_CHECKsendPreview), 0);
  for (const char* value : {"", "1", "2", "x"}) {
    std::ofstream(file, std::ios::binary)
        << "[CONNECTION]\r\nCOMM TYPE = 1\r\n"
        << (*value != 0 ? std::string("SEND PREVIEW = ") + value + "\r\n" : std::string());
    SetCtrlVal(pConn, CONN_CHECKsendPreview, 0);
    ReadIniFile(file);
    EXPECT_EQ(CtrlInt(pConn, CONN_CHECKsendPreview), 1) << value;
  }
  ASSERT_EQ(WriteIniFile(file).result, 0);
  EXPECT_EQ(text().find("SEND PREVIEW"), std::string::npos) << text();
}

TEST_F(SendPreviewTest, OverwritingAFileSaysWhatChangesInIt) {
  const std::string path = tempDir_ + "/VELMARpara.ini";
  pset1 = SampleSet();
  // The panels show set 0, and SEND takes them into it: as shown, it is as filed.
  SetPanelValues(&pset0, &ttable0);
  ASSERT_EQ(WriteParaToIniFile(path), 0);
  pset1.Calc_Mode = 5;
  pset1.Aux_Flag = 1;  // not in a parameter file: not a change to it
  ChooseTarget(PANEL_RBTFile);
  Answer(VAL_EXISTING_FILE_SELECTED, path);
  Answer(1);

  Click(pPA, PANEL_BTNSend);

  ASSERT_EQ(dialogs().size(), 2u);
  EXPECT_EQ(dialogs()[1].title, "ATTENTION!");
  EXPECT_EQ(dialogs()[1].text,
            "Parameter-File already exists - overwrite ?\n\n1 field changes:\n"
            "SET1 Calc-Mode: 11 (CALC = VLEN/AMPL/EXPT (3D)) -> 5 (CALC = FREQ/AREA (2D) + EXPT)");
  EXPECT_EQ(StatusLine(), "Parameter saved to file!");
  EXPECT_EQ(SimLog(), "");
}

TEST_F(SendPreviewTest, CompareShowsRamEepromAndAFileSideBySideWithTheDifferencesMarked) {
  SameOnBoth(false, 0);
  SameOnBoth(true, 0);
  // The file: the sets as RAM holds them, but for one word.
  ParameterSet ram1 = SampleSet();
  ram1.Power = 700;
  SetSimRecord(false, 1, Hex(ToWire(ram1)));
  const std::string path = tempDir_ + "/compare.ini";
  // In the file SET0's Power differs from both memories.
  pset0.Power = 641;
  ASSERT_EQ(WriteParaToIniFile(path), 0);
  SelectParameterSet(0);

  ASSERT_EQ(Sim("log clear"), "OK");
  Click(pConn, CONN_CBTNCompare);
  ASSERT_GT(ComparePanel(), 0);
  EXPECT_EQ(SimLog(), "2:0 2:2 2:1 2:3 4:0 4:2 4:1 4:3");
  ASSERT_TRUE(ComparedSides().ram.has_value());
  ASSERT_TRUE(ComparedSides().eeprom.has_value());
  EXPECT_FALSE(ComparedSides().file.has_value());
  const int sensorOnly = DifferingFields();
  EXPECT_GT(sensorOnly, 0);  // SET1 of RAM against EEPROM's

  ASSERT_TRUE(CompareWithFile(path));
  EXPECT_EQ(DifferingFields(), sensorOnly + 1);

  // Differences only: every row shown is marked, SET1 Power among them.
  SetCtrlVal(ComparePanel(), COMPARE_CHECKcompareOnly, 1);
  DeliverEvent(ComparePanel(), COMPARE_CHECKcompareOnly, EVENT_COMMIT);
  int rows = Rows();
  EXPECT_EQ(rows, DifferingFields());
  bool powerFound = false;
  bool filePowerFound = false;
  for (int r = 1; r <= rows; ++r) {
    std::string field;
    GetTableCellVal(ComparePanel(), COMPARE_TABLEcompare, MakePoint(1, r), field);
    int colour = 0;
    GetTableCellAttribute(ComparePanel(), COMPARE_TABLEcompare, MakePoint(2, r), Attr::TextBgColor,
                          colour);
    EXPECT_EQ(colour, 0xFFC0C0) << field;
    if (field == "SET0 Power") {
      filePowerFound = true;
      std::string file;
      GetTableCellVal(ComparePanel(), COMPARE_TABLEcompare, MakePoint(4, r), file);
      EXPECT_EQ(file, "641");
    }
    if (field != "SET1 Power") continue;
    powerFound = true;
    std::string ram, eeprom;
    GetTableCellVal(ComparePanel(), COMPARE_TABLEcompare, MakePoint(2, r), ram);
    GetTableCellVal(ComparePanel(), COMPARE_TABLEcompare, MakePoint(3, r), eeprom);
    EXPECT_EQ(ram, "700");
    EXPECT_EQ(eeprom, std::to_string(PowerOf(SimRecord(true, 1))));
  }
  EXPECT_TRUE(powerFound);
  EXPECT_TRUE(filePowerFound);
  // A word a parameter file does not carry is not the file's.
  SetCtrlVal(ComparePanel(), COMPARE_CHECKcompareOnly, 0);
  DeliverEvent(ComparePanel(), COMPARE_CHECKcompareOnly, EVENT_COMMIT);
  rows = Rows();
  for (int r = 1; r <= rows; ++r) {
    std::string field;
    GetTableCellVal(ComparePanel(), COMPARE_TABLEcompare, MakePoint(1, r), field);
    if (field != "SET0 Aux-Flag") continue;
    std::string file;
    GetTableCellVal(ComparePanel(), COMPARE_TABLEcompare, MakePoint(4, r), file);
    EXPECT_EQ(file, "(not in file)");
  }
}

}  // namespace
