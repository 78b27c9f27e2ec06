/*
 * Gives tests the program's panels without its normal start-up, and for SimTest a live TCP
 * connection to a simulator as well. PanelTest loads the panels, sets the program's globals to
 * known values and answers dialogs from a queue that the test fills beforehand. SimTest builds on
 * that: it clears the simulator shared by the suite, connects to it, and undoes both layers in
 * reverse order. The helpers below drive controls through events, read them back, and supply
 * sample data.
 */
#include "support/panel_fixture.h"

#include <unistd.h>
#include <filesystem>

#include "app/main_window.h"
#include "app/operation_queue.h"
#include "app/program_callbacks.h"
#include "app/transfer.h"
#include "link/connection.h"
#include "link/exchange.h"
#include "link/frame.h"
#include "link/line_state.h"
#include "link/tcp_client.h"
#include "model/parameter_model.h"
#include "model/sensor_limits.h"
#include "support/sim_orders.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

void PanelTest::SetUp() {
  // Answers are used up in the order given. A dialog without one fails the test but still gets a
  // default answer, so the code that asked can carry on.
  previous_ = SetDialogResponder([this](const DialogRequest& request) {
    dialogs_.push_back(request);
    if (answers_.empty()) {
      ADD_FAILURE() << "unexpected dialog \"" << request.title << "\": " << request.text;
      return DialogAnswer{};
    }
    DialogAnswer a = answers_.front();
    answers_.pop_front();
    return a;
  });
  RegisterProgramCallbacks();
  pPA = LoadPanel(0, "VELMAR-ScopeV20.uir", PANEL);
  ASSERT_GT(pPA, 0);
  pPO = LoadPanel(pPA, "VELMAR-ScopeV20.uir", PANELpopup);
  ASSERT_GT(pPO, 0);
  FetchTabPages();

  // These globals outlive a test, so each one is set again here rather than inherited from the
  // test before.
  InitParameterModel();
  InitSensorLimits();
  stop_flag = LOOP_IDLE;
  exit_flag = 0;
  DiscardOperations();
  target = RAM;
  szStatus = "";

  // Process id and test name keep test programs running side by side out of each other's folders.
  tempDir_ = (std::filesystem::temp_directory_path() /
              ("transfer-test-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name()))
                 .string();
  std::filesystem::remove_all(tempDir_);
  std::filesystem::create_directories(tempDir_);
  proj_dir = tempDir_;
}

void PanelTest::TearDown() {
  DiscardOperations();
  // The handle is not positive if SetUp failed to load the panel, and TearDown runs even then.
  if (pPA > 0) DiscardPanel(pPA);
  pPA = pPO = 0;
  SetDialogResponder(previous_);
  std::filesystem::remove_all(tempDir_);
  // Together with the responder's own failure this makes the number of dialogs exact: one too many
  // and one too few both fail.
  EXPECT_TRUE(answers_.empty()) << answers_.size() << " dialog answers left unused";
}

void PanelTest::Answer(int result, std::string value) {
  answers_.push_back(DialogAnswer{result, std::move(value)});
}

std::string PanelTest::StatusLine() {
  std::string text;
  GetCtrlVal(pPA, PANEL_TEXTstatus, text);
  return text;
}

std::string PanelTest::ConnLog() {
  std::string text;
  GetCtrlVal(pConn, CONN_TEXTBOXconnLog, text);
  return text;
}

int PanelTest::CtrlInt(int panel, int control) {
  int value = -1;
  EXPECT_GE(GetCtrlVal(panel, control, value), 0) << "control " << control;
  return value;
}

double PanelTest::CtrlDouble(int panel, int control) {
  double value = -1.0;
  EXPECT_GE(GetCtrlVal(panel, control, value), 0) << "control " << control;
  return value;
}

// The result of the read is not checked, so -1 comes back if the call leaves the value untouched.
int PanelTest::CtrlDimmed(int panel, int control) {
  int value = -1;
  GetCtrlAttribute(panel, control, Attr::Dimmed, value);
  return value;
}

std::string PanelTest::CtrlLabel(int panel, int control) {
  std::string text;
  GetCtrlAttribute(panel, control, Attr::LabelText, text);
  return text;
}

double PanelTest::GridCell(int column, int row) {
  // The point takes the column first, whereas a TeachTable is indexed by row first.
  double value = -1.0;
  EXPECT_GE(GetTableCellVal(pTTAB, TTAB_TABLEteach, MakePoint(column, row), value), 0);
  return value;
}

int PanelTest::GridDimmed(int column, int row) {
  int value = -1;
  GetTableCellAttribute(pTTAB, TTAB_TABLEteach, MakePoint(column, row), Attr::Dimmed, value);
  return value;
}

void PanelTest::Click(int panel, int control) {
  DeliverEvent(panel, control, EVENT_LEFT_CLICK);
  DeliverEvent(panel, control, EVENT_COMMIT);
}

void PanelTest::Flip(int panel, int control, int value) {
  // The value goes in before the events, so that callbacks reading the control see the new one.
  SetCtrlVal(panel, control, value);
  DeliverEvent(panel, control, EVENT_VAL_CHANGED);
  DeliverEvent(panel, control, EVENT_COMMIT);
}

std::unique_ptr<SimProcess> SimTest::sim_;

void SimTest::SetUpTestSuite() {
  sim_ = std::make_unique<SimProcess>();
}

void SimTest::TearDownTestSuite() {
  sim_.reset();
}

void SimTest::SetUp() {
  PanelTest::SetUp();
  // An ASSERT in the base SetUp returns only from that function, so its failure has to be checked
  // for here.
  if (HasFatalFailure()) return;
  ASSERT_TRUE(sim_->started()) << sim_->error();
  // State, faults and log would otherwise carry over from the previous test, as the simulator
  // lives for the whole suite. Sim only returns the reply here, so each caller checks it.
  ASSERT_EQ(Sim("state reset"), "OK");
  ASSERT_EQ(Sim("fault clear"), "OK");
  ASSERT_EQ(Sim("log clear"), "OK");
  comtype = COMTYPE_TCP;
  ASSERT_EQ(ConnectToTCPServer(&tcp_hconversation, sim_->tcpPort(), "127.0.0.1", CC_ClientTCP,
                               nullptr, 2 * TCP_TIMEOUT),
            0);
  tcp_con = 1;
}

void SimTest::TearDown() {
  // The armed step goes first: its timer polls every millisecond and its condition and action send
  // commands to the simulator.
  armSecond_.reset();
  if (tcp_hconversation != 0) DisconnectFromTCPServer(tcp_hconversation);
  tcp_hconversation = 0;
  tcp_con = 0;
  comtype = COMTYPE_RS232;
  PanelTest::TearDown();
}

std::string SimTest::Sim(const std::string& command) {
  return sim_->command(command);
}

std::string SimTest::SimRecord(bool eeprom, int which) {
  const std::string reply =
      Sim(std::string("get ") + (eeprom ? "ee " : "ram ") + std::to_string(which));
  EXPECT_EQ(reply.substr(0, 3), "OK ") << reply;
  // "OK 0A1B" gives "0A1B"; a reply of three characters or fewer comes back whole.
  return reply.size() > 3 ? reply.substr(3) : reply;
}

void SimTest::SetSimRecord(bool eeprom, int which, const std::string& hex) {
  ASSERT_EQ(
      Sim(std::string("set ") + (eeprom ? "ee " : "ram ") + std::to_string(which) + " " + hex),
      "OK");
}

std::string SimTest::SimLog() {
  return SimOrders(*sim_);
}

// Makes the given fault hit the second request of an order, so call it before the first is sent.
// The first request gets a delayed reply, and that delay is used up once. When it has left the
// fault list while the exchange still waits, the first request has been taken, and the new fault
// can only meet the next one.
void SimTest::FaultSecondRequest(int order, const std::string& fault) {
  const std::string o = " order " + std::to_string(order);
  ASSERT_EQ(Sim("fault delay 600" + o + " count 1").substr(0, 2), "OK");
  // Inside the first exchange's wait, after the sensor has taken the first
  // request and before it answers it.
  armSecond_ = std::make_unique<StepWhen>(
      [order, o] {
        // The simulator is asked for its list only once the exchange matches, since && stops at
        // the first false condition.
        return ExchangeInProgress() && szWriteBuf[1] == order &&
               Sim("fault list").find("delay 600" + o) == std::string::npos;
      },
      [o, fault] { EXPECT_EQ(Sim("fault " + fault + o + " count 1").substr(0, 2), "OK"); });
}

// Two digits a byte, high half first: 0x0A, 0xF3 gives "0AF3". With n of 0 the result is empty and
// bytes is not read.
std::string Hex(const std::uint8_t* bytes, std::size_t n) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0x0F];
  }
  return out;
}

ParameterSet SampleSet() {
  // The braces zero any field not set below.
  ParameterSet p{};
  p.Power = 640;
  p.Exposure_Time = 2500;
  p.Exposure_Mode = 1;
  p.Dig_Out_Mode = 2;
  p.Eval_Mode = 2;
  p.Calc_Mode = 11;
  p.Video_Mode = 1;
  p.Corr_Mode = 1;
  p.Corr_Threshold = 75;
  p.Max_Vector_No = 7;
  p.Ext_Trigger_Mode = 3;
  p.Spectra_Eval_Beg = 120;
  p.Spectra_Eval_End = 1100;
  p.Spectra_Area_Split = 1005;
  p.Average = 16;
  p.Fir_Filter_Type = 5;
  p.Fir_Filter_Npoint = 4;
  p.RS_232_Mode = 2;
  p.RS_232_Baudrate = 3;
  p.Hold_Time = 300;
  p.Aux_Flag = 0;
  p.Structure_Group = 1;
  return p;
}

TeachTable SampleTable(std::uint16_t seed) {
  TeachTable t{};
  for (std::size_t r = 0; r < TTABLE_ROWS; ++r) {
    for (std::size_t w = 0; w < TROW_WORDS; ++w) {
      // Steps of 37 and 5 make swapped indices show: with seed 100, row 2 word 3 holds 189, but
      // row 3 word 2 holds 221. Sums above 65535 wrap in the cast.
      t[r][w] = static_cast<std::uint16_t>(seed + 37 * r + 5 * w);
    }
  }
  // Exposure words whose hundredths are not exact in binary floating point.
  t[0][EXPT] = 29;
  // In double, 0.57 * 100 falls just short of 57, so truncating instead of rounding would give 56.
  t[0][EXPT_TOL] = 57;
  // The largest value a 16-bit word holds, 655.35 when read as hundredths.
  t[1][EXPT] = 65535;
  return t;
}
