// Which teach-grid cells, graph pages, graphs and sensor buttons are usable,
// case by case, reached as the operator reaches them.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/run_loop.h"
#include "editing_fixture.h"
#include "link/line_state.h"
#include "model/parameter_model.h"
#include "model/sensor_limits.h"
#include "support/connect_fixture.h"
#include "support/deaf_listener.h"
#include "support/loop_steps.h"
#include "support/panel_fixture.h"

namespace {

using EnablingTest = PanelTest;

// The columns each calculation mode gives a meaning, with TOL (6) in use.
struct ModeColumns {
  int mode;
  std::string columns;
  int exposureGraphDimmed;  // -1: left as it was
};
// Column 6 stands in every row because the evaluation mode, not the calculation mode, takes it
// away; Expected works that out. Mode 20 uses all eight columns and is the one row that makes no
// fixed demand on the exposure graph.
const ModeColumns kModeColumns[] = {
    {0, "16", 1},    {1, "26", 1},    {2, "36", 1},    {3, "46", 1},    {4, "12567", 0},
    {5, "13567", 0}, {6, "14567", 0}, {7, "24567", 0}, {8, "34567", 0}, {9, "1236", 1},
    {10, "1246", 1}, {11, "2456", 1}, {12, "3456", 1}, {13, "2346", 1}, {20, "12345678", -1},
};

// Walks the columns in ascending order, so the result compares directly with what UsableColumns
// returns. For mode 4, "12567", with evaluation mode 2 and structure group 1, column 6 drops out
// and 8 joins, which gives "125789". Column 9 is appended whatever the mode.
std::string Expected(const std::string& mode, int evalMode, int group) {
  std::string columns;
  for (char c : std::string("12345678")) {
    const bool used = mode.find(c) != std::string::npos;
    if (c == '6' && used && evalMode == 2) continue;  // MIN DIST has no tolerance
    // Structure groups need column 8 even where the mode does not list it. One condition covers
    // both reasons, so mode 20, which lists 8 already, does not get it twice with groups on.
    if (used || (c == '8' && group == 1)) columns += c;
  }
  return columns + "9";
}

// The calculation mode picked on its drop-down, with the other modes, the
// vector count and the structure group as the panels show them.
TEST_F(EnablingTest, GridColumnsFollowCalculationModeEvaluationModeAndVectorsInUse) {
  // Each mode runs with both evaluation modes, both vector counts and both group settings, eight
  // combinations a mode. The mode is picked last, so the grid read back is the one this change
  // left behind with the other controls already in place.
  for (const ModeColumns& m : kModeColumns) {
    for (int evalMode : {0, 2}) {
      for (int vectors : {5, 21}) {
        for (int group : {0, 1}) {
          SetCtrlVal(pPara1, PARA1_DROPevalmode, evalMode);
          SetCtrlVal(pPara1, PARA1_DROPstructgroup, group);
          SetCtrlVal(pTTAB, TTAB_NUMmaxvec, vectors);
          // The exposure graph's state before the change follows the mode's parity, as both vector
          // counts are odd. Mode 4 starts dimmed and must become usable, mode 1 starts usable and
          // must be dimmed, and mode 20 must leave the graph dimmed as it was.
          const int before = (m.mode + vectors) % 2;
          SetCtrlAttribute(pGraph2D, GRAPH2D_GRAPH2Dexpt, Attr::Dimmed, before);
          Flip(pPara1, PARA1_DROPcalcmode, m.mode);
          const std::string where = "mode " + std::to_string(m.mode) + " eval " +
                                    std::to_string(evalMode) + " vectors " +
                                    std::to_string(vectors) + " group " + std::to_string(group);
          // Column 9 is never touched by the modes: rows beyond keep it as it was.
          const std::string inUse = Expected(m.columns, evalMode, group);
          for (int row = 1; row <= 21; ++row) {
            std::string usable = UsableColumns(row);
            // With 5 vectors, row 6 may read "9" or ""; both become "" here, so beyond the count
            // only columns 1 to 8 are held to being dimmed.
            if (row > vectors)
              usable.erase(std::remove(usable.begin(), usable.end(), '9'), usable.end());
            // A mismatch ends the whole test at once; otherwise one wrong mode could report up to
            // 21 rows for each combination.
            ASSERT_EQ(usable, row <= vectors ? inUse : "") << where << " row " << row;
          }
          EXPECT_EQ(CtrlDimmed(pGraph2D, GRAPH2D_GRAPH2Dexpt),
                    m.exposureGraphDimmed < 0 ? before : m.exposureGraphDimmed)
              << where;
        }
      }
    }
  }
}

struct ModePage {
  int mode;
  int page;
  // Graphs of the page that are not listed must be hidden, so this is the complete set for the
  // mode.
  std::vector<int> graphs;  // visible on the page
  // Otherwise a control on the 3D page whose rectangle the VlenAmpl graph must have taken over.
  int vlenAmplPlace;        // 0: not moved
};

TEST_F(EnablingTest, CalculationModeShowsItsViewPageAndGraphs) {
  // A graph left visible by mistake is noticed only if it is asked about, so this list and the
  // next name the graphs to examine on each page, not just the ones a mode shows.
  const std::array<int, 5> all2D = {GRAPH2D_GRAPH2DVlenArea, GRAPH2D_GRAPH2DVlenAmpl,
                                    GRAPH2D_GRAPH2DFreqVlen, GRAPH2D_GRAPH2DFreqArea,
                                    GRAPH2D_GRAPH2DFreqAmpl};
  const std::array<int, 9> all3D = {
      GRAPH3D_GRAPH3DVlenArea, GRAPH3D_GRAPH3DFreqArea, GRAPH3D_GRAPH3DVlenAmpl,
      GRAPH3D_GRAPH3DVlenExpt, GRAPH3D_GRAPH3DAreaExpt, GRAPH3D_GRAPH3DAmplExpt,
      GRAPH3D_GRAPH3DAreaAmpl, GRAPH3D_GRAPH3DFreqVlen, GRAPH3D_GRAPH3DFreqAmpl};
  const ModePage cases[] = {
      {4, TABGRAPH_PAGE_GRAPH2D, {GRAPH2D_GRAPH2DFreqAmpl}, 0},
      {5, TABGRAPH_PAGE_GRAPH2D, {GRAPH2D_GRAPH2DFreqArea}, 0},
      {6, TABGRAPH_PAGE_GRAPH2D, {GRAPH2D_GRAPH2DFreqVlen}, 0},
      {7, TABGRAPH_PAGE_GRAPH2D, {GRAPH2D_GRAPH2DVlenAmpl}, 0},
      {8, TABGRAPH_PAGE_GRAPH2D, {GRAPH2D_GRAPH2DVlenArea}, 0},
      {9,
       TABGRAPH_PAGE_GRAPH3D,
       {GRAPH3D_GRAPH3DFreqArea, GRAPH3D_GRAPH3DFreqAmpl, GRAPH3D_GRAPH3DAreaAmpl},
       0},
      {11,
       TABGRAPH_PAGE_GRAPH3D,
       {GRAPH3D_GRAPH3DVlenAmpl, GRAPH3D_GRAPH3DVlenExpt, GRAPH3D_GRAPH3DAmplExpt},
       GRAPH3D_DECOplaceC},
      {10,
       TABGRAPH_PAGE_GRAPH3D,
       {GRAPH3D_GRAPH3DFreqVlen, GRAPH3D_GRAPH3DFreqAmpl, GRAPH3D_GRAPH3DVlenAmpl},
       GRAPH3D_DECOplaceA},
      {12,
       TABGRAPH_PAGE_GRAPH3D,
       {GRAPH3D_GRAPH3DVlenArea, GRAPH3D_GRAPH3DVlenExpt, GRAPH3D_GRAPH3DAreaExpt},
       0},
      {13,
       TABGRAPH_PAGE_GRAPH3D,
       {GRAPH3D_GRAPH3DVlenArea, GRAPH3D_GRAPH3DVlenAmpl, GRAPH3D_GRAPH3DAreaAmpl},
       GRAPH3D_DECOplaceB},
  };
  auto pageVisible = [](int page) {
    // A read that writes nothing leaves -1, which matches neither expected state.
    int v = -1;
    GetTabPageAttribute(pPA, PANEL_TABgraph, page, Attr::Visible, v);
    return v;
  };
  auto visible = [](int panel, int control) {
    int v = -1;
    GetCtrlAttribute(panel, control, Attr::Visible, v);
    return v == 1;
  };
  auto rect = [](int control) {
    std::array<int, 4> r{};
    // Position and size are both taken, so two controls compare equal only if their rectangles
    // coincide completely.
    GetCtrlBoundingRect(pGraph3D, control, &r[0], &r[1], &r[2], &r[3]);
    return r;
  };
  for (const ModePage& c : cases) {
    // Starting from a third page gives the check of the active page its force: neither the 2D nor
    // the 3D page is in front until the mode change brings it there.
    SetActiveTabPage(pPA, PANEL_TABgraph, TABGRAPH_PAGE_VISP);
    Flip(pPara1, PARA1_DROPcalcmode, c.mode);
    int active = -1;
    GetActiveTabPage(pPA, PANEL_TABgraph, &active);
    EXPECT_EQ(active, c.page) << c.mode;
    const bool is3D = c.page == TABGRAPH_PAGE_GRAPH3D;
    EXPECT_EQ(pageVisible(TABGRAPH_PAGE_GRAPH3D), is3D ? 1 : 0) << c.mode;
    EXPECT_EQ(pageVisible(TABGRAPH_PAGE_GRAPH2D), is3D ? 0 : 1) << c.mode;
    const int panel = is3D ? pGraph3D : pGraph2D;
    // The two arrays differ in length and so in type; copying them into vectors lets one loop
    // serve both pages.
    const std::vector<int> graphs = is3D ? std::vector<int>(all3D.begin(), all3D.end())
                                         : std::vector<int>(all2D.begin(), all2D.end());
    for (int g : graphs) {
      const bool shown = std::find(c.graphs.begin(), c.graphs.end(), g) != c.graphs.end();
      EXPECT_EQ(visible(panel, g), shown) << "mode " << c.mode << " graph " << g;
    }
    if (c.vlenAmplPlace != 0) {
      EXPECT_EQ(rect(GRAPH3D_GRAPH3DVlenAmpl), rect(c.vlenAmplPlace)) << c.mode;
    }
  }

  // Modes without graphs of their own bring the 2D page to the front; its
  // graphs are the 2D set-up's business, the 3D page's stay as they were.
  for (int mode : {2, 20}) {
    // One graph is visible and one hidden beforehand, so a mode change that showed or hid the 3D
    // graphs wholesale would fail one of the two checks below.
    SetCtrlAttribute(pGraph3D, GRAPH3D_GRAPH3DFreqVlen, Attr::Visible, 1);
    SetCtrlAttribute(pGraph3D, GRAPH3D_GRAPH3DVlenExpt, Attr::Visible, 0);
    Flip(pPara1, PARA1_DROPcalcmode, mode);
    int active = -1;
    GetActiveTabPage(pPA, PANEL_TABgraph, &active);
    EXPECT_EQ(active, TABGRAPH_PAGE_GRAPH2D) << mode;
    EXPECT_EQ(pageVisible(TABGRAPH_PAGE_GRAPH2D), 1) << mode;
    EXPECT_EQ(pageVisible(TABGRAPH_PAGE_GRAPH3D), 0) << mode;
    EXPECT_TRUE(visible(pGraph3D, GRAPH3D_GRAPH3DFreqVlen)) << mode;
    EXPECT_FALSE(visible(pGraph3D, GRAPH3D_GRAPH3DVlenExpt)) << mode;
  }
}

// The buttons that need an identified sensor; the hardware-info file needs
// no line, only a sensor the program took.
struct SensorButton {
  int panel;
  int control;
  const char* name;
  bool needsLine;
};

std::vector<SensorButton> SensorButtons() {
  return {
      {pPA, PANEL_BTNRun, "RUN", true},
      {pPA, PANEL_BTNVideo, "VIDEO", true},
      {pPA, PANEL_ButtonReset, "RESET", true},
      {pPA, PANEL_BTNSend, "SEND", true},
      {pPA, PANEL_BTNGet, "GET", true},
      {pTTAB, TTAB_ButtonTeach, "TEACH", true},
      {pConn, CONN_CBTNAcceptComSetting, "ACCEPT", true},
      {pConn, CONN_CBTNChangeBaudRate, "BAUD", true},
      {pConn, CONN_CBTNGenerateHardwareInfo, "HARDWARE INFO", false},
      {pRec, REC_CBTNStartRecord, "RECORDER START", true},
  };
}

// The sensor buttons by what identification found and by the connection:
// each hardware type is accepted, another family refused, and a RUN that
// ends gives back only what the sensor allows; DISCONNECT locks what needs a
// connected sensor.
class SensorButtonsTest : public ConnectTest, public testing::WithParamInterface<int> {};

TEST_P(SensorButtonsTest, ByHardwareTypeAndConnectionState) {
  const int hwType = GetParam();  // 4: a family the program does not serve
  if (hwType < 4) {
    Sim("set hwtype " + std::to_string(hwType));
  } else {
    Sim("set family K-VEX-NA");
    dialogs_.clear();
  }
  StartProgram(true);
  const bool refused = hwType == 4;
  int colour = -1;
  GetCtrlAttribute(pPA, PANEL_TEXTstatus, Attr::TextColor, colour);
  EXPECT_EQ(colour, refused ? VAL_RED : VAL_BLACK);
  GetCtrlAttribute(pConn, CONN_TEXTBOXconnLog, Attr::TextColor, colour);
  EXPECT_EQ(colour, refused ? VAL_RED : VAL_BLACK);
  for (const SensorButton& b : SensorButtons()) {
    EXPECT_EQ(Dimmed(b.panel, b.control), refused) << b.name;
  }
  if (!refused) {
    EXPECT_EQ(HWTYPE, hwType);
    EXPECT_EQ(Dimmed(pPara2, PARA2_SLIDEPower), hwType == 1) << "no power control on type 1";
  }

  // The simulator answers RUN whatever its family.
  {
    LoopSteps steps(runRecords);
    steps.StopAfter(2);
    Click(pPA, PANEL_BTNRun);
  }
  ASSERT_EQ(stop_flag, LOOP_IDLE) << Status();
  for (const SensorButton& b : SensorButtons()) {
    EXPECT_EQ(Dimmed(b.panel, b.control), refused) << "after RUN: " << b.name;
  }

  Click(pConn, CONN_CBTNDisconnect);
  for (const SensorButton& b : SensorButtons()) {
    EXPECT_EQ(Dimmed(b.panel, b.control), b.needsLine || refused) << "disconnected: " << b.name;
  }
  EXPECT_TRUE(Dimmed(pPA, PANEL_BTNStop));
}

// The test body takes 4 as the refused family and anything lower as a hardware type, so a further
// type needs that number moved there too.
INSTANTIATE_TEST_SUITE_P(HardwareTypes, SensorButtonsTest, testing::Values(0, 1, 2, 3, 4));

// A peer that takes the connection and never answers, at start-up: no sensor
// is identified, and a RUN that times out against it unlocks nothing; a
// sensor connected afterwards unlocks everything.
using NoSensorTest = ConnectTest;

TEST_F(NoSensorTest, ASilentPeerAtStartUpLeavesTheSensorButtonsLockedAfterRun) {
  // Connections complete in the backlog and are never accepted or answered.
  std::optional<DeafListener> peer(std::in_place, false);
  std::ofstream(settingsFile_) << "[CONNECTION]\nCOMM TYPE = 1\nRS232 PORT = 1\n"
                                  "IP ADDRESS = \"127.0.0.1\"\nPORT NUMBER = \""
                               << peer->port() << "\"\n";
  StartProgram();
  ASSERT_EQ(tcp_con, 1) << Status();
  for (const SensorButton& b : SensorButtons()) EXPECT_TRUE(Dimmed(b.panel, b.control)) << b.name;

  {
    // Records would stop the loop in order, which the check below tells.
    LoopSteps steps(runRecords);
    steps.StopAfter(2);
    Click(pPA, PANEL_BTNRun);
  }
  EXPECT_EQ(stop_flag, LOOP_FAILED);
  EXPECT_EQ(Status(), "Timeout RS232 Line!");
  for (const SensorButton& b : SensorButtons()) {
    EXPECT_TRUE(Dimmed(b.panel, b.control)) << "after RUN: " << b.name;
  }

  // Gone, the peer resets its connection: CONNECT need not wait for it to let go.
  peer.reset();
  ConnectOverTcp();
  ASSERT_EQ(tcp_con, 1);
  for (const SensorButton& b : SensorButtons()) {
    EXPECT_FALSE(Dimmed(b.panel, b.control)) << "connected: " << b.name;
  }
}

}  // namespace
