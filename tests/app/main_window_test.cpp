// The main window: start-up state, help popup, panel events, closing.

#include <QTest>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/operation_queue.h"
#include "app/transfer.h"
#include "link/exchange.h"
#include "link/line_state.h"
#include "model/captions.h"
#include "spectrum/spectrum_buffers.h"
#include "support/test_support.h"
#include "ui/graph_control.h"
#include "ui/qt_bridge.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetDialogResponder([this](const DialogRequest& r) {
      dialogs_.push_back(r);
      return DialogAnswer{};
    });
    FillXArray(8);  // as an earlier sensor may have left it
    ASSERT_EQ(StartUp(), 0);
    QWidget* window = PanelWidget(pPA);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  }
  void TearDown() override {
    ShutDown();
    SetDialogResponder(previous_);
  }

  static QWidget* Ctrl(int panel, int control) {
    QWidget* w = CtrlWidget(panel, control);
    EXPECT_NE(w, nullptr) << "control " << control << " of panel " << panel;
    return w;
  }
  static bool PopupShown() { return PanelWidget(pPO)->isVisible(); }

  ProgramSandbox sandbox_;
  DialogResponder previous_;
  std::vector<DialogRequest> dialogs_;
};

TEST_F(MainWindowTest, OpensWithTitleSizeAndPagesInOrder) {
  std::string title;
  GetPanelAttribute(pPA, Attr::Title, title);
  EXPECT_EQ(title, "VELMAR-Series CONTROL-PANEL");
  int width = 0, height = 0;
  GetPanelAttribute(pPA, Attr::Width, width);
  GetPanelAttribute(pPA, Attr::Height, height);
  EXPECT_EQ(width, 820);
  EXPECT_EQ(height, 548);

  // Graph page 1 holds the spectrum graph, page 2 the video graph.
  EXPECT_NE(CtrlAs<QWidget>(pSpec, SPEC_GRAPHSpectra), nullptr);
  EXPECT_NE(CtrlAs<QWidget>(pVideo, VIDEO_GRAPHVideo), nullptr);
  EXPECT_NE(CtrlAs<QWidget>(pPara2, PARA2_NUMsplitfreq), nullptr);
  EXPECT_NE(CtrlAs<QWidget>(pConn, CONN_DROPComType), nullptr);
  const std::vector<int> pages{pPara1, pPara2, pTTAB,  pRec,     pConn,
                               pVisp,  pSpec,  pVideo, pGraph2D, pGraph3D};
  for (std::size_t i = 0; i < pages.size(); ++i) {
    EXPECT_GT(pages[i], 0);
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(pages[i], pages[j]);
  }

  // No sensor: the connection page is active, the recorder page hidden.
  int page = -1;
  GetActiveTabPage(pPA, PANEL_TABmain, &page);
  EXPECT_EQ(page, TABMAIN_PAGE_CONN);
  int visible = 1;
  GetTabPageAttribute(pPA, PANEL_TABmain, TABMAIN_PAGE_REC, Attr::Visible, visible);
  EXPECT_EQ(visible, 0);

  // RS-232 by default: the serial controls show, the TCP/IP ones do not.
  EXPECT_TRUE(Ctrl(pPA, PANEL_NUMportInfo)->isVisible());
  EXPECT_FALSE(Ctrl(pPA, PANEL_STRINGhostInfo)->isVisible());
  EXPECT_TRUE(Ctrl(pConn, CONN_NUMrs232comport)->isVisible());
  EXPECT_FALSE(Ctrl(pConn, CONN_STRINGipAddress)->isVisible());
  int port = 0;
  GetCtrlVal(pPA, PANEL_NUMportInfo, port);
  EXPECT_EQ(port, 1);
  EXPECT_EQ(stop_flag, LOOP_IDLE);
  EXPECT_EQ(exit_flag, 0);
  EXPECT_EQ(xArray[255], 1020.0) << "the spectrum x axis starts at 4 per sample";

  // The teach grid: row 1 bold as the active row, the vector colours in column 9,
  // none of the table's built-in menu items.
  int bold = 0;
  GetTableCellAttribute(pTTAB, TTAB_TABLEteach, MakePoint(4, 1), Attr::TextBold, bold);
  EXPECT_EQ(bold, 1);
  GetTableCellAttribute(pTTAB, TTAB_TABLEteach, MakePoint(4, 2), Attr::TextBold, bold);
  EXPECT_EQ(bold, 0);
  for (int row : {1, 21}) {
    int colour = 0;
    GetTableCellAttribute(pTTAB, TTAB_TABLEteach, MakePoint(9, row), Attr::TextBgColor, colour);
    EXPECT_EQ(colour, colArr[static_cast<std::size_t>(row - 1)]) << row;
  }
  std::string menu = "?";
  GetCtrlMenuItemLabels(pTTAB, TTAB_TABLEteach, menu);
  EXPECT_EQ(menu, "Set selection to ...\nReset selection ...");
}

TEST_F(MainWindowTest, RightClickShowsHelpBesideControlAndPopupHidesAgain) {
  SetActiveTabPage(pPA, PANEL_TABmain, TABMAIN_PAGE_CONN);
  QWidget* control = Ctrl(pConn, CONN_DROPComType);
  std::string help;
  GetCtrlAttribute(pConn, CONN_DROPComType, Attr::HelpText, help);
  ASSERT_FALSE(help.empty());

  QTest::mouseClick(control, Qt::RightButton, {}, QPoint(5, 5));
  ASSERT_TRUE(PopupShown());
  std::string shown;
  GetCtrlVal(pPO, POPUP_TEXThelp, shown);
  EXPECT_EQ(shown, help);
  // Beside the control, inside the window.
  const QRect popup = PanelWidget(pPO)->geometry();
  const QRect window = PanelWidget(pPA)->rect();
  EXPECT_TRUE(window.contains(popup)) << popup.x() << "," << popup.y();

  // A left click on the popup hides it.
  QTest::mouseClick(Ctrl(pPO, POPUP_TEXThelp), Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_FALSE(PopupShown());

  // Shown again, then a right click on it hides it.
  QTest::mouseClick(control, Qt::RightButton, {}, QPoint(5, 5));
  ASSERT_TRUE(PopupShown());
  QTest::mouseClick(Ctrl(pPO, POPUP_TEXThelp), Qt::RightButton, {}, QPoint(3, 3));
  EXPECT_FALSE(PopupShown());

  // Shown again, then the focus goes elsewhere: hidden.
  QTest::mouseClick(control, Qt::RightButton, {}, QPoint(5, 5));
  ASSERT_TRUE(PopupShown());
  Ctrl(pConn, CONN_NUMrs232comport)->setFocus();
  QCoreApplication::processEvents();
  EXPECT_FALSE(PopupShown());
}

TEST_F(MainWindowTest, RightDoubleClickRestoresSizeCentred) {
  SetPanelSize(pPA, 300, 400);
  QWidget* window = PanelWidget(pPA);
  QTest::mouseDClick(window, Qt::RightButton, {}, QPoint(200, 10));
  int width = 0, height = 0;
  GetPanelAttribute(pPA, Attr::Width, width);
  GetPanelAttribute(pPA, Attr::Height, height);
  EXPECT_EQ(width, 820);
  EXPECT_EQ(height, 548);
}

TEST_F(MainWindowTest, RightClickOnMainTabsShowsInfo) {
  QTest::mouseClick(Ctrl(pPA, PANEL_TABmain), Qt::RightButton, {}, QPoint(20, 10));
  ASSERT_EQ(dialogs_.size(), 1U);
  EXPECT_EQ(dialogs_[0].kind, DialogKind::Message);
  EXPECT_EQ(dialogs_[0].title, "INFO!");
  EXPECT_EQ(dialogs_[0].text, "TabInfoMain");
}

TEST_F(MainWindowTest, ClosingRaisesFlagsAndKeepsPanelsUntilShutDown) {
  stop_flag = LOOP_RUNNING;
  PanelWidget(pPA)->close();  // what the window's close button does
  EXPECT_EQ(stop_flag, LOOP_IDLE);
  EXPECT_EQ(exit_flag, 1);
  EXPECT_NE(PanelWidget(pPA), nullptr);
}

// The split cursor: dragged on either spectrum graph, it moves its twin on the
// other and writes the spectrum line into the split-frequency control.
TEST_F(MainWindowTest, DraggingTheSplitCursorCouplesGraphsAndSplitFrequency) {
  auto* small = CtrlAs<GraphControl>(pVisp, VISP_GRAPHSpectraSmall);
  ASSERT_NE(small, nullptr);
  for (const auto& [panel, graph] :
       {std::pair{pVisp, VISP_GRAPHSpectraSmall}, std::pair{pSpec, SPEC_GRAPHSpectra},
        std::pair{pGraph3D, GRAPH3D_GRAPH3DSpectra}}) {
    int draggable = 0;
    SetCtrlAttribute(panel, graph, Attr::ActiveCursor, 11);
    GetCtrlAttribute(panel, graph, Attr::CursorEnabled, draggable);
    EXPECT_EQ(draggable, 1) << graph;
  }

  // A real drag on the small graph.
  const QPoint from = small->plotArea().center().toPoint();
  const QPoint to = small->toPixel(37.9, 500).toPoint();
  QTest::mousePress(small, Qt::LeftButton, {}, from);
  QTest::mouseMove(small, to);
  QTest::mouseRelease(small, Qt::LeftButton, {}, to);
  double x = 0, y = 0, twinX = 0, twinY = 0;
  GetGraphCursor(pVisp, VISP_GRAPHSpectraSmall, 11, &x, &y);
  GetGraphCursor(pSpec, SPEC_GRAPHSpectra, 11, &twinX, &twinY);
  EXPECT_NEAR(x, 37.9, 0.6);
  EXPECT_EQ(twinX, x);
  EXPECT_EQ(twinY, y);
  int split = 0;
  GetCtrlVal(pPara2, PARA2_NUMsplitfreq, split);
  EXPECT_EQ(split, static_cast<int>(x));

  // Exactly 37.9, moved on the large graph: 37.
  SetGraphCursor(pSpec, SPEC_GRAPHSpectra, 11, 37.9, 300.0);
  DeliverEvent(pSpec, SPEC_GRAPHSpectra, EVENT_VAL_CHANGED, 11, 0);
  GetCtrlVal(pPara2, PARA2_NUMsplitfreq, split);
  EXPECT_EQ(split, 37);
  GetGraphCursor(pVisp, VISP_GRAPHSpectraSmall, 11, &x, &y);
  EXPECT_EQ(x, 37.9);
  EXPECT_EQ(y, 300.0);
}

}  // namespace
