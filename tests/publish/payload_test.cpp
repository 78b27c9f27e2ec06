// What goes to the broker, without a broker: a record's payload is its JSON
// line with the serial number and the arrival time added, the status names
// the sensor, and the queue gives up its oldest when full.

#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "publish/record_json.h"
#include "publish/record_queue.h"
#include "publish/sensor_status.h"

namespace {

QJsonObject JsonOf(const std::string& text) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

RecordTime AtMillisecond(std::int64_t ms) {
  return RecordTime(std::chrono::milliseconds(ms));
}

EvaluationRecord SomeRecord() {
  EvaluationRecord r{};
  r.level = 7;
  r.hitVector = NO_VECTOR_MATCHED;
  r.freq = 273;
  r.result = -1;
  r.expt = 65535;
  r.results = {454, -1, -32768, 32767, 0};
  r.positions = {27, 28, 73, 26, 29, 1, 25, 30};
  r.reserved14 = 99;  // carries nothing: never shown
  return r;
}

TEST(RecordPayload, IsTheJsonLineWithSerialNumberAndTimeAdded) {
  const EvaluationRecord r = SomeRecord();
  const std::string line = EvaluationJsonLine(r);
  ASSERT_EQ(line.substr(line.size() - 2), "}\n");
  const std::string payload = RecordPayload(r, 1234, AtMillisecond(1741944413589));
  EXPECT_EQ(payload, line.substr(0, line.size() - 2) +
                         ",\"serial_number\":1234,\"time\":\"2025-03-14T09:26:53.589Z\"}");
  EXPECT_EQ(line,
            "{\"level\":7,\"hit_vector\":255,\"freq\":273,\"ampl\":0,\"area\":0,\"vlen\":0,"
            "\"group\":0,\"result\":-1,\"out_state\":0,\"power\":0,\"expt\":65535,"
            "\"results\":[454,-1,-32768,32767,0],\"positions\":[27,28,73,26,29,1,25,30]}\n");
}

TEST(RecordPayload, TimeIsUtcToTheMillisecond) {
  struct Case {
    std::int64_t ms;
    const char* text;
  };
  for (const Case c :
       {Case{0, "1970-01-01T00:00:00.000Z"}, Case{946684799999, "1999-12-31T23:59:59.999Z"},
        Case{1741944413005, "2025-03-14T09:26:53.005Z"}}) {
    EXPECT_EQ(MillisecondTime(AtMillisecond(c.ms)), c.text) << c.ms;
  }
}

TEST(StatusPayload, NamesTheSensorTheDropsAndTheRefusals) {
  const SensorStatus sensor{40000, "VELMAR-PX3", 205, "TCP \"sensor\" port 5000"};
  StatusReport report;
  report.dropped = 12;
  report.refused = 3;
  report.connectedAt = AtMillisecond(1000);
  report.sent = AtMillisecond(2500);
  const std::string text = StatusPayload(sensor, report);
  QJsonParseError error{};
  const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error).object();
  ASSERT_EQ(error.error, QJsonParseError::NoError) << text;
  EXPECT_EQ(o.value("online"), QJsonValue(false));
  EXPECT_EQ(o.value("serial_number").toInt(), 40000);
  EXPECT_EQ(o.value("family").toString(), "VELMAR-PX3");
  EXPECT_EQ(o.value("firmware").toInt(), 205);
  EXPECT_EQ(o.value("connection").toString(), "TCP \"sensor\" port 5000");
  EXPECT_EQ(o.value("dropped").toInt(), 12);
  EXPECT_EQ(o.value("refused").toInt(), 3);
  EXPECT_EQ(o.value("connected_at").toString(), "1970-01-01T00:00:01.000Z");
  EXPECT_EQ(o.value("time").toString(), "1970-01-01T00:00:02.500Z");
  // The last will: sent when the broker finds the link broken, a moment no
  // time given beforehand can tell.
  report.sent.reset();
  EXPECT_FALSE(JsonOf(StatusPayload(sensor, report)).contains("time"));
}

TEST(RecordQueue, AFullQueueDropsItsOldestAndCountsThem) {
  RecordQueue queue(3);
  for (const char* p : {"1", "2", "3", "4", "5"}) queue.Push(p);
  EXPECT_EQ(queue.size(), 3u);
  EXPECT_EQ(queue.dropped(), 2u);
  // A payload handed back goes first again; a full queue has no room for it.
  EXPECT_EQ(queue.Pop(), "3");
  queue.Requeue("3");
  queue.Requeue("2");
  EXPECT_EQ(queue.dropped(), 3u);
  for (const char* p : {"3", "4", "5"}) EXPECT_EQ(queue.Pop(), p);
  EXPECT_EQ(queue.Pop(), std::nullopt);
}

}  // namespace
