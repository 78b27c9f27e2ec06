// Identification through the sensor layer: the steps and the whole decision
// the window and the command line share.

#include <string>

#include "link/identification.h"
#include "link/line_state.h"
#include "sensor/identify.h"
#include "sensor_fixture.h"

namespace {

using IdentifyTest = SensorTest;

// Identification takes three exchanges in a fixed order: echo (5), version (7) and hardware (10).
// The family is judged after the version, the firmware and the limits after the hardware record.
TEST_F(IdentifyTest, AcceptedSensorWithItsRecordAndLimits) {
  Sim("set serial 4321");
  Sim("set pixels 2048");
  const auto answer = IdentifySensor();
  ASSERT_TRUE(answer) << answer.text;
  const Identity& id = answer.value;
  EXPECT_TRUE(id.accepted());
  EXPECT_EQ(id.serial, 4321);
  EXPECT_EQ(id.version.text, "VELMAR-PX3.V2.05 build 17 08/Nov/2016 line-scan spectral sensor");
  // The display form leaves out the minor version, the build number and the date; this short form
  // is also the answer's text.
  EXPECT_EQ(id.version.display, "VELMAR-PX3.V2   build");
  EXPECT_EQ(id.version.replyLength, VERSION_TEXT_SIZE);
  // Asserted, not just expected, because the next line reads through the pointer.
  ASSERT_NE(id.family, nullptr);
  EXPECT_EQ(id.family->name, "VELMAR-PX3");
  EXPECT_TRUE(id.hardware.underHardwareOrder);
  // The hardware record holds the version as one number: V2.05 is 2 * 100 + 5 = 205.
  EXPECT_EQ(id.hardware.info.firmware, 205);
  EXPECT_EQ(id.pixels, 2048);
  EXPECT_EQ(id.limits.hwType, 3);  // the simulator's default board
  EXPECT_EQ(id.limits.maxVect, 21);
  EXPECT_EQ(id.limits.adcMax, 4095);
  EXPECT_EQ(answer.text, "VELMAR-PX3.V2   build");
  EXPECT_EQ(OrdersSent(), "5:0 7:0 10:0");
}

// What the window shows for each refused sensor is what the layer returns.
TEST_F(IdentifyTest, RefusedFamiliesAndFirmwareWithTheWindowsTexts) {
  struct Case {
    std::string simCommand;
    RefusalReason reason;
    std::string message;
    std::string status;
    std::string logText;
    std::string orders;
  };
  // The orders show how far each sensor got. A family not taken ends the work after order 7, with
  // the hardware never asked; a firmware refusal needs order 10 first. 130 is too old and 210 too
  // new, while the simulator's usual 205 is accepted. A version reply of the wrong size is still
  // an answer, but refuses with NoVersion.
  const Case cases[] = {
      {"set family K-VEX-NB", RefusalReason::IncompatibleFamily,
       "Incompatible hardware detected!\nPlease use K-VEX-NB-Vudad software version!",
       "Please use K-VEX-NB-Vudad software version!", "K-VEX-NB.V2   build", "5:0 7:0"},
      {"set family TINTARO3", RefusalReason::IncompatibleFamily,
       "TINTARO3 or similar color sensor hardware detected!\nPlease use TINTARO3-Vudad color "
       "sensor software!",
       "Please use TINTARO3 color sensor software!", "TINTARO3.V2   build", "5:0 7:0"},
      {"set family ACME-X", RefusalReason::UnknownFamily, "", "", "ACME-X.V2   build", "5:0 7:0"},
      {"set firmware 130", RefusalReason::FirmwareTooOld,
       "Incompatible firmware detected!\nUse VELMAR-Vudad version V1.3 !",
       "Use VELMAR-Vudad version V1.3 !", "VELMAR-PX3.V1   build", "5:0 7:0 10:0"},
      {"set firmware 210", RefusalReason::FirmwareTooNew,
       "Incompatible or newer firmware detected!\nPlease use VELMAR-Vudad version newer than V2.0 "
       "!",
       "Please use VELMAR-Vudad version newer than V2.0 !", "VELMAR-PX3.V2   build",
       "5:0 7:0 10:0"},
      {"set version-size 40", RefusalReason::NoVersion, "", "Timeout/Error reading firmware-info!",
       "Timeout/Error reading firmware-info!", "5:0 7:0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.simCommand);
    Sim("state reset");
    Sim(c.simCommand);
    const auto answer = IdentifySensor();
    // A refusal is not a failed exchange: the answer tests true although the sensor is not taken.
    // Callers must look at the refusal or accepted() as well.
    EXPECT_TRUE(answer) << "the sensor answered every step: " << answer.text;
    ASSERT_TRUE(answer.value.refusal.has_value());
    const Refusal& refusal = *answer.value.refusal;
    EXPECT_EQ(refusal.reason, c.reason);
    EXPECT_EQ(refusal.result, 0);
    EXPECT_EQ(refusal.message, c.message);
    EXPECT_EQ(refusal.status, c.status);
    EXPECT_EQ(refusal.logText, c.logText);
    // The text is the refusal's status or, where that is empty, its log text: the unknown ACME-X
    // yields "ACME-X.V2   build".
    EXPECT_EQ(answer.text, c.status.empty() ? c.logText : c.status);
    EXPECT_EQ(OrdersSent(), c.orders);
  }
}

TEST_F(IdentifyTest, AStepWhoseExchangeFailsRefusesWithTheFailure) {
  struct Case {
    std::string fault;
    RefusalReason reason;
    LineFailure failure;
    int result;
    std::string logText;
  };
  // Reason and failure are separate: a dropped echo and an error reply to it are both NoEcho, but
  // differ in failure and log text. Only the hardware step gives the result -1; the other refusals
  // give 0.
  const Case cases[] = {
      {"drop order 5", RefusalReason::NoEcho, LineFailure::NoAnswer, 0, "TIMEOUT!"},
      {"error 1 order 5", RefusalReason::NoEcho, LineFailure::ErrorReply, 0,
       "INVALIDE ORDER NUMBER!"},
      {"corrupt-data order 7", RefusalReason::NoVersion, LineFailure::BadReply, 0,
       "Timeout/Error reading firmware-info!"},
      {"error 9 order 10", RefusalReason::NoHardware, LineFailure::ErrorReply, -1,
       "Error reading HARDWARE-info!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    // Without this a fault left from an earlier case, say on order 5, could end the identification
    // before the step under test.
    Sim("fault clear");
    Sim("fault " + c.fault);
    const auto answer = IdentifySensor();
    // Unlike the refusals of a sensor that answered, these set both the failure and the refusal.
    EXPECT_EQ(answer.failure, c.failure);
    ASSERT_TRUE(answer.value.refusal.has_value());
    EXPECT_EQ(answer.value.refusal->reason, c.reason);
    EXPECT_EQ(answer.value.refusal->result, c.result);
    EXPECT_EQ(answer.value.refusal->logText, c.logText);
    EXPECT_TRUE(answer.value.refusal->message.empty());
  }
}

// A reply under another order than ORD_HARDWARE is taken but sets no limits.
TEST_F(IdentifyTest, HardwareReplyUnderAnotherOrderSetsNoLimits) {
  Sim("set hwtype 1");
  Sim("set pixels 1000");  // not in the pixel-scale table
  // The hardware reply comes back labelled as order 5. It is still accepted, but hwType stays 0
  // and the pixel count is passed on as the raw 1000.
  Sim("fault relabel 5 order 10");
  const auto answer = IdentifySensor();
  ASSERT_TRUE(answer) << answer.text;
  EXPECT_TRUE(answer.value.accepted());
  EXPECT_FALSE(answer.value.hardware.underHardwareOrder);
  EXPECT_EQ(answer.value.limits.hwType, 0);
  EXPECT_EQ(answer.value.pixels, 1000) << "only a reply under ORD_HARDWARE maps unknown counts";

  // The same sensor without the fault: now the type 1 is taken over and the count 1000, being in
  // no table, becomes PIXELS_UNKNOWN.
  Sim("fault clear");
  const auto hardware = ReadHardware();
  ASSERT_TRUE(hardware);
  EXPECT_EQ(WorkingPixels(hardware.value), PIXELS_UNKNOWN);
  EXPECT_EQ(HardwareLimitsOf(hardware.value.info).hwType, 1);
}

TEST_F(IdentifyTest, BaudRateChangeAndHardwareDump) {
  // The argument is an index, not a rate: 2 stands for 38400. The test talks over TCP, so the line
  // stays usable after the change.
  const auto changed = ChangeSensorBaudRate(2);
  ASSERT_TRUE(changed) << changed.text;
  EXPECT_EQ(changed.text, "Baudrate-change OK!");
  EXPECT_EQ(Sim("get baud"), "2 38400");

  const auto dump = ReadHardwareDump();
  ASSERT_TRUE(dump) << dump.text;
  EXPECT_EQ(dump.text, "Transmission [HW-INFO-FILE] successful!");
  EXPECT_EQ(OrdersSent(), "190:2 194:42330");  // released with 0xA55A

  // The text names the step that was lost, while the kind of loss is told by failure.
  Sim("fault drop order 194");
  const auto lost = ReadHardwareDump();
  EXPECT_EQ(lost.failure, LineFailure::NoAnswer);
  EXPECT_EQ(lost.text, "Transmission error [GENERATE HW-INFO-FILE]!");
}

}  // namespace
