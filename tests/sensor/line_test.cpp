// How a failed exchange comes back: by kind, with the sensor's error number
// and the window's text; over TCP and over the pseudo-terminal.

#include "link/connection.h"
#include "link/line_wait.h"
#include "sensor/identify.h"
#include "sensor/measure.h"
#include "sensor/transfer.h"
#include "sensor_fixture.h"

namespace {

using LineTest = SensorTest;

TEST_F(LineTest, FailureKindsOfTheExchange) {
  struct Case {
    std::string fault;
    LineFailure failure;
    int errorReply;
  };
  const Case cases[] = {
      {"drop order 8", LineFailure::NoAnswer, 0},
      {"error 7 order 8", LineFailure::ErrorReply, 7},
      {"corrupt-header order 8", LineFailure::BadReply, 0},
      {"close order 8", LineFailure::NoLine, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    Open(Line::Tcp);
    ASSERT_EQ(tcp_con, 1);
    Sim("fault clear");
    Sim("fault " + c.fault);
    const auto record = ReadEvaluationRecord();
    EXPECT_EQ(record.failure, c.failure);
    EXPECT_EQ(record.errorReply, c.errorReply);
    EXPECT_EQ(record.text, "TCP-Server-error!");
    // The next exchange is judged on its own.
    Sim("fault clear");
    if (c.failure != LineFailure::NoLine) {
      EXPECT_TRUE(ReadEvaluationRecord());
    }
  }
}

TEST_F(LineTest, NoLineOpen) {
  Close();
  const auto echo = Echo();
  EXPECT_EQ(echo.failure, LineFailure::NoLine);
}

// A call made while an exchange waits (from inside its wait) sends nothing.
TEST_F(LineTest, ACallWhileAnExchangeWaitsIsBusy) {
  static Answer<std::int16_t> nested;
  static bool asked = false;
  asked = false;
  SetLineWait({[](double seconds) {
                 if (!asked) {
                   asked = true;
                   nested = Echo();
                 }
                 WaitForEvents(seconds);
               },
               nullptr, nullptr});
  ASSERT_TRUE(ReadVersion());
  EXPECT_TRUE(asked);
  EXPECT_EQ(nested.failure, LineFailure::Busy);
  EXPECT_EQ(OrdersSent(), "7:0");
}

// The serial line with no wait hook at all: the line's plain wait.
TEST_F(LineTest, OverThePseudoTerminalWithoutAWaitHook) {
  Open(Line::Serial);
  ASSERT_EQ(rs232_con, 1);
  const auto identity = IdentifySensor();
  ASSERT_TRUE(identity) << identity.text;
  EXPECT_TRUE(identity.value.accepted());
  EXPECT_EQ(identity.value.serial, 1234);

  const auto got = GetSetWithTable(Memory::Eeprom, 1);
  ASSERT_TRUE(got) << got.text;
  EXPECT_EQ(Hex(ToWire(got.value.table)), Sim("get ee 3"));

  Sim("fault drop order 8");
  const auto silent = ReadEvaluationRecord();
  EXPECT_EQ(silent.failure, LineFailure::NoAnswer);
  EXPECT_EQ(silent.text, "Timeout RS232-Line!");
  Sim("fault error 3 order 8");
  const auto refused = ReadEvaluationRecord();
  EXPECT_EQ(refused.failure, LineFailure::ErrorReply);
  EXPECT_EQ(refused.errorReply, 3);
  EXPECT_EQ(OrdersSent(), "5:0 7:0 10:0 4:1 4:3 8:0 8:0");
}

}  // namespace
