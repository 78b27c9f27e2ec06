// The frame log window against the simulated sensor: opened from the
// connection page and with Ctrl+L, the frames of RUN with a fault injected,
// the bytes of the frame picked, pause, clear and save, and no watching of
// the line while it is closed.

#include <QAbstractItemView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame_log_window.h"
#include "app/run_loop.h"
#include "link/frame_log_text.h"
#include "link/frame_observer.h"
#include "link/line_state.h"
#include "support/connect_fixture.h"
#include "support/loop_steps.h"
#include "ui/panel_handles.h"
#include "ui/qt_bridge.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

class FrameLogWindowTest : public ConnectTest {
 protected:
  void TearDown() override {
    stop_flag = LOOP_IDLE;
    ConnectTest::TearDown();
  }

  static int LogPanel() { return FrameLogPanel(); }
  static bool Shown() { return LogPanel() > 0 && PanelWidget(LogPanel())->isVisible(); }
  static const FrameLog& Frames() { return *ShownFrameLog(); }

  static std::string Text(int control) {
    std::string text;
    GetCtrlVal(LogPanel(), control, text);
    return text;
  }

  static std::string VisibleRows() {
    std::string text;
    GetListVisibleText(LogPanel(), FRAMELOG_LISTframes, text);
    return text;
  }

  // A push of the checkable PAUSE button, as a click delivers it.
  static void Pause(int on) {
    SetCtrlVal(LogPanel(), FRAMELOG_BTNlogPause, on);
    DeliverEvent(LogPanel(), FRAMELOG_BTNlogPause, EVENT_VAL_CHANGED);
    DeliverEvent(LogPanel(), FRAMELOG_BTNlogPause, EVENT_COMMIT);
  }

  static void KeyCtrlL(int panel) {
    QWidget* window = PanelWidget(panel);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_L, Qt::ControlModifier);
  }
};

TEST_F(FrameLogWindowTest, OpensFromTheConnectionPageAndWithCtrlL) {
  StartProgram();
  EXPECT_FALSE(FrameLogOpen());
  EXPECT_EQ(frameObserver, nullptr);

  Click(pConn, CONN_CBTNFrameLog);
  EXPECT_TRUE(FrameLogOpen());
  EXPECT_TRUE(Shown());
  EXPECT_NE(frameObserver, nullptr);

  // Closed by its window's close box: the line is no longer watched.
  DeliverEvent(LogPanel(), 0, EVENT_CLOSE);
  EXPECT_FALSE(FrameLogOpen());
  EXPECT_FALSE(Shown());
  EXPECT_EQ(frameObserver, nullptr);

  KeyCtrlL(pPA);
  EXPECT_TRUE(FrameLogOpen());
  EXPECT_TRUE(Shown());
  EXPECT_NE(frameObserver, nullptr);
  // The same keys in the log close it again.
  KeyCtrlL(LogPanel());
  EXPECT_FALSE(FrameLogOpen());
  EXPECT_EQ(frameObserver, nullptr);
}

TEST_F(FrameLogWindowTest, ShowsTheFramesOfRunAndTheFaultThatEndedIt) {
  StartConnectedBy(SimTransport::Tcp);
  ASSERT_EQ(tcp_con, 1);
  Click(pConn, CONN_CBTNFrameLog);
  Click(LogPanel(), FRAMELOG_BTNlogClear);
  ASSERT_EQ(Frames().Size(), 0u);

  // The sensor refuses a request a few records into RUN, which ends it.
  LoopSteps refusal(runRecords);
  refusal.At(3, [] { sim_->command("fault error 3 order 8"); });
  Click(pPA, PANEL_BTNRun);
  ASSERT_EQ(stop_flag, LOOP_FAILED);

  const FrameLog& log = Frames();
  ASSERT_GE(log.Size(), 4u);
  const FrameRecord& last = *log.Find(log.End() - 1);
  const FrameRecord& request = *log.Find(log.End() - 2);
  EXPECT_EQ(FrameLogCell(request, FrameLogColumn::Direction, log.Epoch()), "out");
  EXPECT_EQ(FrameLogCell(request, FrameLogColumn::Order, log.Epoch()), "RAW (8)");
  EXPECT_EQ(FrameLogCell(last, FrameLogColumn::Outcome, log.Epoch()), "error reply 3");
  // Every exchange of RUN before it: a request and its answer.
  for (std::uint64_t n = log.First(); n + 2 < log.End(); n += 2) {
    ASSERT_EQ(log.Find(n)->direction, FrameDirection::Sent) << n;
    ASSERT_EQ(log.Find(n + 1)->outcome, FrameOutcome::Answered) << n + 1;
  }

  // Shown a moment later by the window itself, with the newest rows in view.
  std::uint64_t first = 0;
  std::uint64_t count = 0;
  const auto listed = [&] {
    GetListRows(LogPanel(), FRAMELOG_LISTframes, &first, &count);
    return first == log.First() && count == log.Size();
  };
  ASSERT_TRUE(QTest::qWaitFor(listed, 5000)) << first << " + " << count;
  const std::string rows = VisibleRows();
  EXPECT_NE(rows.find("\tin\tERROR (0)\t3\t0\tok\t-\terror reply 3\t"), std::string::npos) << rows;
  EXPECT_NE(Text(FRAMELOG_TEXTframeCount)
                .find(std::to_string(log.Size()) + " frames kept, at most 10000"),
            std::string::npos);

  // The frame picked shows its bytes.
  SetListSelectedRow(LogPanel(), FRAMELOG_LISTframes, static_cast<std::int64_t>(log.End() - 1));
  DeliverEvent(LogPanel(), FRAMELOG_LISTframes, EVENT_VAL_CHANGED);
  const std::string bytes = Text(FRAMELOG_TEXTBOXframeBytes);
  EXPECT_NE(bytes.find("in, ERROR (0), error reply 3"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("0000  55 00 03 00 00 00 "), std::string::npos) << bytes;

  // Closed, it watches nothing: RUN goes on without it.
  DeliverEvent(LogPanel(), 0, EVENT_CLOSE);
  const std::uint64_t end = log.End();
  stop_flag = LOOP_IDLE;
  Sim("log clear");
  LoopSteps steps(runRecords);
  steps.StopAfter(3);
  Click(pPA, PANEL_BTNRun);
  EXPECT_EQ(stop_flag, LOOP_IDLE);
  EXPECT_NE(Orders().find("8:0"), std::string::npos);
  EXPECT_EQ(log.End(), end);
  EXPECT_EQ(frameObserver, nullptr);
}

// Rows picked with the mouse, as a real click reaches the list, and with the
// arrow keys: the bytes pane names the frame of the row picked, also when the
// same row is clicked twice.
TEST_F(FrameLogWindowTest, TheRowClickedOrMovedToShowsItsFrame) {
  StartConnectedBy(SimTransport::Tcp);
  Click(pConn, CONN_CBTNFrameLog);
  Click(LogPanel(), FRAMELOG_BTNlogClear);
  Click(pPA, PANEL_BTNGet);
  const FrameLog& log = Frames();
  ASSERT_GE(log.Size(), 4u);
  const auto listed = [&] {
    std::uint64_t count = 0;
    GetListRows(LogPanel(), FRAMELOG_LISTframes, nullptr, &count);
    return count == log.Size();
  };
  ASSERT_TRUE(QTest::qWaitFor(listed, 5000));

  auto* list = qobject_cast<QAbstractItemView*>(CtrlWidget(LogPanel(), FRAMELOG_LISTframes));
  ASSERT_NE(list, nullptr);
  PanelWidget(LogPanel())->activateWindow();
  list->setFocus();
  const auto clickRow = [list](int row) {
    const QRect cell = list->visualRect(list->model()->index(row, 1));
    ASSERT_TRUE(cell.isValid()) << row;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  };
  // The title names the frame and its direction: rows alternate out and in.
  const auto shows = [&](int row) {
    const std::uint64_t frame = log.First() + static_cast<std::uint64_t>(row);
    const std::string title =
        "Frame " + std::to_string(frame) + ", " + (row % 2 == 0 ? "out" : "in") + ", ";
    const std::string bytes = Text(FRAMELOG_TEXTBOXframeBytes);
    return bytes.rfind(title, 0) == 0
               ? testing::AssertionSuccess()
               : testing::AssertionFailure() << "row " << row << ": " << bytes;
  };

  clickRow(1);
  EXPECT_TRUE(shows(1));
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_TRUE(shows(2));
  clickRow(0);
  EXPECT_TRUE(shows(0));
  clickRow(0);
  EXPECT_TRUE(shows(0));
  clickRow(3);
  EXPECT_TRUE(shows(3));
  QTest::keyClick(list, Qt::Key_Up);
  EXPECT_TRUE(shows(2));
}

TEST_F(FrameLogWindowTest, PauseClearAndSave) {
  StartConnectedBy(SimTransport::Tcp);
  Click(pConn, CONN_CBTNFrameLog);
  Click(LogPanel(), FRAMELOG_BTNlogClear);
  const FrameLog& log = Frames();
  Click(pPA, PANEL_BTNGet);
  const std::size_t afterGet = log.Size();
  ASSERT_GE(afterGet, 2u);

  Pause(1);
  EXPECT_EQ(frameObserver, nullptr);
  Click(pPA, PANEL_BTNGet);
  EXPECT_EQ(log.Size(), afterGet);
  RefreshFrameLog();
  EXPECT_NE(Text(FRAMELOG_TEXTframeCount).find("PAUSED"), std::string::npos);
  Pause(0);
  Click(pPA, PANEL_BTNGet);
  EXPECT_EQ(log.Size(), 2 * afterGet);

  // Saved through the file dialog: a title, the captions, a line a frame.
  const std::string path = (dir_ / "frames.txt").string();
  std::vector<DialogRequest> asked;
  const DialogResponder fixture = SetDialogResponder([&](const DialogRequest& r) {
    asked.push_back(r);
    return DialogAnswer{VAL_NEW_FILE_SELECTED, path};
  });
  Click(LogPanel(), FRAMELOG_BTNlogSave);
  SetDialogResponder(fixture);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, DialogKind::FileSelect);
  EXPECT_EQ(asked[0].mode, FileSelectMode::Save);
  EXPECT_EQ(asked[0].filter, "*.txt");
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), log.Size() + 2);
  EXPECT_EQ(lines[1], "TIME [ms]\tDIR\tORDER\tARG\tLEN\tHEADER\tDATA\tOUTCOME\tRTT [ms]\tBYTES");
  for (std::size_t i = 2; i < lines.size(); ++i) {
    EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), '\t'), 9) << lines[i];
  }
  EXPECT_NE(lines[2].find("\tout\tGET_RAM (2)\t"), std::string::npos) << lines[2];
  EXPECT_NE(lines[3].find("\tin\tGET_RAM (2)\t"), std::string::npos) << lines[3];
  EXPECT_NE(Text(FRAMELOG_TEXTframeCount).find("saved to " + path), std::string::npos);

  SetListSelectedRow(LogPanel(), FRAMELOG_LISTframes, static_cast<std::int64_t>(log.First()));
  DeliverEvent(LogPanel(), FRAMELOG_LISTframes, EVENT_VAL_CHANGED);
  EXPECT_FALSE(Text(FRAMELOG_TEXTBOXframeBytes).empty());
  Click(LogPanel(), FRAMELOG_BTNlogClear);
  EXPECT_EQ(log.Size(), 0u);
  std::uint64_t count = 1;
  GetListRows(LogPanel(), FRAMELOG_LISTframes, nullptr, &count);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(Text(FRAMELOG_TEXTBOXframeBytes), "");
  EXPECT_EQ(Text(FRAMELOG_TEXTframeCount).rfind("0 frames kept", 0), 0u);
}

}  // namespace
