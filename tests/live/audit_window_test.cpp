// The window's changes to the sensor in the audit log: SEND, TEACH, RESET
// and the video threshold each write their line, done or failed, with what
// they replaced; a log the settings require stops them while it cannot be
// written.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/sensor_commands.h"
#include "app/teach.h"
#include "app/transfer.h"
#include "files/audit_log.h"
#include "files/audit_trail.h"
#include "link/line_state.h"
#include "link/status_text.h"
#include "model/parameter_model.h"
#include "model/sensor_limits.h"
#include "support/panel_fixture.h"

namespace {

class WindowAuditTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    if (HasFatalFailure()) return;
    InitSensorLimits();
    stop_flag = LOOP_IDLE;
    log_ = std::string(::testing::TempDir()) + "window-audit-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl";
    std::remove(log_.c_str());
    SetAuditLogFile(log_);
    hwinfo.serial = 1234;
  }
  void TearDown() override {
    SetAuditLogFile("");
    auditSettings = {};
    std::remove(log_.c_str());
    SimTest::TearDown();
  }

  std::vector<QJsonObject> Lines() const {
    std::ifstream in(log_);
    std::vector<QJsonObject> lines;
    for (std::string line; std::getline(in, line);) {
      lines.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(line)).object());
    }
    return lines;
  }
  static std::string Summary(const QJsonObject& line) {
    return line["change"].toString().toStdString() + " " + line["memory"].toString().toStdString() +
           " " + std::to_string(line["set"].toInt()) + " " +
           line["outcome"].toString().toStdString();
  }

  std::string log_;
};

TEST_F(WindowAuditTest, EveryChangeWritesItsLine) {
  struct Case {
    const char* name;
    const char* fault;  // a fault rule for the change, or nullptr
    std::function<void()> change;
    const char* line;  // "change memory set outcome"; nullptr: no line
  };
  const std::vector<Case> cases = {
      {"SEND RAM SET0", nullptr, [] { PushSEND(RAM, 0); }, "send RAM 0 done"},
      {"SEND EEPROM SET1", nullptr, [] { PushSEND(EEPROM, 1); }, "send EEPROM 1 done"},
      {"SEND refused", "fault error 7 order 1 count 1", [] { PushSEND(RAM, 1); },
       "send RAM 1 failed"},
      {"TEACH", nullptr, [] { PushTEACH(3, 1); }, "teach RAM 1 done"},
      {"TEACH refused", "fault error 7 order 6 count 1", [] { PushTEACH(2, 0); },
       "teach RAM 0 failed"},
      {"RESET of a slot", nullptr, [] { PushRESET(2, 1); }, "reset RAM 1 done"},
      {"RESET of a row without a spectrum", nullptr, [] { PushRESET(10, 0); }, nullptr},
      {"video threshold", nullptr, [] { WriteVideoDataToEE(300); },
       "video-threshold EEPROM 0 done"},
  };
  std::size_t written = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.fault) {
      ASSERT_EQ(Sim(c.fault).substr(0, 2), "OK");
    }
    c.change();
    Sim("fault clear");
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), written + (c.line ? 1 : 0));
    if (!c.line) continue;
    const QJsonObject& line = lines.back();
    EXPECT_EQ(Summary(line), c.line);
    EXPECT_EQ(line["program"].toString(), "velmar-vudad");
    EXPECT_EQ(line["serial_number"].toInt(), 1234);
    written = lines.size();
  }
  std::ifstream in(log_);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(VerifyAuditText(text).ok());
}

// What SEND replaces is what the target memory held just before.
TEST_F(WindowAuditTest, SendLogsEachFieldItChangesWithItsValueBefore) {
  PushGET(RAM, 0);
  const std::uint16_t held = pset0.Power;
  pset0.Power = held == 600 ? 601 : 600;
  ttable0[4][FREQ] = static_cast<std::uint16_t>(ttable0[4][FREQ] + 7);
  PushSEND(RAM, 0);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  // Each field that differs (the panels also normalised what GET brought).
  const auto field = [&lines](const QString& name) {
    for (const auto f : lines[0]["changes"].toArray()) {
      if (f.toObject()["field"] == name) return f.toObject();
    }
    return QJsonObject();
  };
  EXPECT_EQ(field("SET0 Power")["before"].toInt(), held);
  EXPECT_EQ(field("SET0 Power")["after"].toInt(), pset0.Power);
  EXPECT_EQ(field("SET0 row 5 FREQ")["after"].toInt(), ttable0[4][FREQ]);
  EXPECT_TRUE(field("SET0 Calc-Mode").isEmpty()) << "a field that did not change";
  // TEACH: the row as the sensor held it (what SEND wrote) and as it came back.
  const int sentFreq = ttable0[4][FREQ];
  ASSERT_EQ(PushTEACH(4, 0), 1);
  const QJsonObject taught = Lines().back()["changes"].toArray()[0].toObject();
  EXPECT_EQ(taught["field"].toString(), "SET0 row 5");
  EXPECT_EQ(taught["before"]["FREQ"].toInt(), sentFreq);
  EXPECT_EQ(taught["after"]["FREQ"].toInt(), ttable0[4][FREQ]);
}

// What the SEND preview read just before is the line's before: not read
// twice. Held for another memory or set, or dropped, it is read anew.
TEST_F(WindowAuditTest, SendTakesWhatThePreviewReadJustBefore) {
  SensorParameters held = WorkingCopyOf(0);
  held.set(0).Power = static_cast<std::uint16_t>(pset0.Power == 11 ? 12 : 11);
  ASSERT_EQ(Sim("log clear"), "OK");
  HoldBeforeSend(Memory::Ram, 0, held);
  PushSEND(RAM, 0);
  EXPECT_EQ(SimLog(), "1:0 1:2");
  const QJsonArray fields = Lines().back()["changes"].toArray();
  ASSERT_EQ(fields.size(), 1);
  EXPECT_EQ(fields[0].toObject()["before"].toInt(), held.set(0).Power);

  for (const bool drop : {false, true}) {
    SCOPED_TRACE(drop ? "dropped" : "another set");
    ASSERT_EQ(Sim("log clear"), "OK");
    HoldBeforeSend(Memory::Ram, 1, held);
    if (drop) DropBeforeSend();
    PushSEND(RAM, 0);
    EXPECT_EQ(SimLog(), "2:0 2:2 1:0 1:2");
  }
}

TEST_F(WindowAuditTest, ALogTheSettingsRequireStopsChangesWhileItCannotBeWritten) {
  const std::string plain = log_ + ".plain";
  std::ofstream(plain) << "x";
  SetAuditLogFile(plain + "/audit.jsonl");
  ASSERT_EQ(Sim("log clear"), "OK");
  // Not required: told, and the change goes on.
  PushRESET(1, 0);
  EXPECT_EQ(SimLog(), "11:1");
  ASSERT_EQ(Sim("log clear"), "OK");
  auditSettings.required = true;
  PushSEND(RAM, 0);
  EXPECT_EQ(PushTEACH(1, 0), -1);
  EXPECT_EQ(PushRESET(1, 0), -1);
  EXPECT_EQ(SimLog(), "") << "nothing reached the sensor";
  EXPECT_EQ(StatusLine(), "RESET not carried out: audit log not writable!");
  // Once it can be written, changes go on.
  SetAuditLogFile(log_);
  EXPECT_EQ(PushRESET(1, 0), 1);
  EXPECT_EQ(Lines().size(), 1u);
  std::remove(plain.c_str());
}

}  // namespace
