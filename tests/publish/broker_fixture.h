#pragma once
// velmar-vudad-cli run --mqtt against the simulated sensor and a real broker:
// the simulator for the suite, a folder of its own, and how the records that
// reached a subscriber compare with the lines the run printed.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QJsonObject>

#include "cli/cli_process.h"
#include "publish/broker_process.h"
#include "publish/subscriber.h"
#include "support/sim_process.h"

class BrokerSuite : public testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;

  // The command line that runs against the simulator and publishes to the
  // broker on port: "--tcp ... run --mqtt 127.0.0.1:PORT" and more.
  static std::vector<std::string> RunArgs(int port, const std::vector<std::string>& more);
  static QProcessEnvironment Env();
  static std::string Path(const std::string& name) { return (dir_ / name).string(); }

  static std::unique_ptr<SimProcess> sim_;
  static std::filesystem::path dir_;
};

// The JSON line a record's payload was made of (the payload without
// "serial_number" and "time"); empty when the payload does not end in them.
std::string RecordLine(const std::string& payload);
QJsonObject JsonOf(const std::string& text);

// The line run --format jsonl printed for the record of a payload: the
// payload without "serial_number", its "time" the line's; empty when the
// payload does not end in them.
std::string PrintedLine(const std::string& payload);

// The run's lines against the records a subscriber received, in order.
struct Delivery {
  std::size_t delivered = 0;  // lines that arrived
  // Records that came again: QoS 1 sends again after the publisher's
  // reconnect, and a broker started again sends what it saved of the
  // subscriber's session.
  std::size_t copies = 0;
  std::vector<std::size_t> gaps;  // runs of lines that never arrived, their lengths
  std::string problem;            // a record that is no later line of the run
};
Delivery Compare(const std::vector<std::string>& lines, const std::vector<Received>& received);

// A status that says the publisher is online, or that it is not.
bool Online(const QJsonObject& o);
bool Offline(const QJsonObject& o);
// The "offline" status a clean end sends, with its time: the last will
// (which a broker also sends when it stops) carries none.
bool Goodbye(const QJsonObject& o);

// True when a status message satisfies the condition on its JSON object.
bool AnyStatus(const std::vector<Received>& messages, bool (*condition)(const QJsonObject&));

// Waits for the subscriber to hold count records while taking in what the
// run prints, which would otherwise fill its pipe and hold it up.
bool WaitForRecords(CliProcess& run, Subscriber& records, std::size_t count, int timeoutMs = 30000);
// The same for a line in the broker's log.
bool WaitForBrokerLog(CliProcess& run, BrokerProcess& broker, const std::string& text,
                      int timeoutMs = 30000);
// Lets the run go on for a while, taking in what it prints.
void LetRun(CliProcess& run, std::chrono::milliseconds time);
