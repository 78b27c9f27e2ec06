// The Wireshark dissector against the frame log: exchanges with the
// simulated sensor, good and damaged, watched by the frame log and a capture
// at once; Wireshark's own tshark decodes the capture with the dissector, and
// its rows are the frame log's.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "files/line_capture.h"
#include "link/connection.h"
#include "link/exchange.h"
#include "link/frame.h"
#include "link/frame_log.h"
#include "link/frame_log_text.h"
#include "link/frame_observer.h"
#include "link/tcp_client.h"
#include "support/sim_process.h"
#include "ui/userint.h"

namespace {

constexpr const char* kTshark = "/usr/bin/tshark";

// The frame log's columns, in the dissector's fields.
constexpr const char* kFields[] = {
    "vudad.time",       "vudad.dir",          "vudad.order_name",
    "vudad.argument",   "vudad.length",       "vudad.header_check",
    "vudad.data_check", "vudad.outcome_text", "vudad.rtt",
};
static_assert(std::size(kFields) == FRAME_LOG_COLUMNS);

FrameLog* shownLog = nullptr;
void KeepInLog(const FrameEvent& event) {
  shownLog->Add(event);
}

std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> cells;
  std::string cell;
  std::istringstream in(line);
  while (std::getline(in, cell, separator)) cells.push_back(cell);
  if (!line.empty() && line.back() == separator) cells.emplace_back();
  return cells;
}

// Milliseconds with three decimals as whole microseconds.
std::int64_t Microseconds(const std::string& text) {
  const auto dot = text.find('.');
  return std::stoll(text.substr(0, dot)) * 1000 + std::stoll(text.substr(dot + 1));
}

struct Decoded {
  std::vector<std::vector<std::string>> rows;
  std::string error;
};

Decoded DecodeWithTshark(const std::string& capture, const QTemporaryDir& home) {
  QStringList args = {
      "-X", QString("lua_script:") + VUDAD_SOURCE_DIR + "/packaging/velmar-vudad.lua",
      "-r", QString::fromStdString(capture),
      "-Y", "vudad && !vudad.note",
      "-T", "fields",
      "-E", "separator=/t"};
  for (const char* field : kFields) args << "-e" << field;
  QProcess tshark;
  // A home of its own: no personal preferences or plugins of whoever runs the tests.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home.path());
  env.insert("XDG_CONFIG_HOME", home.path());
  tshark.setProcessEnvironment(env);
  tshark.start(kTshark, args);
  Decoded decoded;
  if (!tshark.waitForFinished(120'000) || tshark.exitCode() != 0) {
    decoded.error = "tshark failed: " + tshark.readAllStandardError().toStdString();
    return decoded;
  }
  const std::string errors = tshark.readAllStandardError().toStdString();
  if (errors.find("Lua") != std::string::npos) decoded.error = errors;
  std::istringstream out(tshark.readAllStandardOutput().toStdString());
  for (std::string line; std::getline(out, line);) decoded.rows.push_back(Split(line, '\t'));
  return decoded;
}

class CaptureTsharkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(kTshark)) << "tshark is missing (scripts/install-deps.sh)";
    ASSERT_TRUE(sim_.started()) << sim_.error();
    ASSERT_TRUE(dir_.isValid());
    comtype = COMTYPE_TCP;
    szIPhostName = "127.0.0.1";
    tcp_port = sim_.tcpPort();
    ASSERT_EQ(ConnectToTCPServer(&tcp_hconversation, sim_.tcpPort(), "127.0.0.1", CC_ClientTCP,
                                 nullptr, 2 * TCP_TIMEOUT),
              0);
    tcp_con = 1;
  }

  void TearDown() override {
    SetFrameObserver(nullptr);
    if (tcp_hconversation != 0) DisconnectFromTCPServer(tcp_hconversation);
    tcp_hconversation = 0;
    tcp_con = 0;
    comtype = COMTYPE_RS232;
  }

  static void Exchange(std::uint8_t order, std::uint16_t argument,
                       const std::vector<std::uint8_t>& data = {}) {
    FillTxBuf(order, argument, data.empty() ? nullptr : data.data(),
              static_cast<std::uint16_t>(data.size()));
    DataExchange(static_cast<std::uint16_t>(8 + data.size()));
  }

  SimProcess sim_;
  QTemporaryDir dir_;
};

TEST_F(CaptureTsharkTest, TsharkDecodesACaptureIntoTheFrameLogsRows) {
  const std::string path = dir_.filePath("line.pcapng").toStdString();
  FrameLog log;
  shownLog = &log;
  SetFrameObserver(KeepInLog);
  std::string error;
  auto capture = LineCapture::Start(path, error);
  ASSERT_NE(capture, nullptr) << error;

  Exchange(ORD_ECHO, 0);
  Exchange(ORD_SEND_RAM, 1, std::vector<std::uint8_t>(44, 0x21));
  Exchange(ORD_GET_RAM, 1);
  for (const char* fault : {"error 1", "corrupt-header", "corrupt-data", "length 3000",
                            "chunks 3,20", "garbage 5", "drop"}) {
    SCOPED_TRACE(fault);
    ASSERT_EQ(sim_.command(std::string("fault ") + fault).substr(0, 2), "OK");
    Exchange(ORD_RAW, 0);
  }
  // A reply that comes after its wait gave up, before the next request:
  // thrown away as that request goes.
  ASSERT_EQ(sim_.command("fault delay 2500 order 8 count 1").substr(0, 2), "OK");
  Exchange(ORD_RAW, 0);
  const double t0 = Timer();
  while (dataSizeRec < 8 + 90 && Timer() - t0 < 30.0) ProcessSystemEvents();
  ASSERT_GE(dataSizeRec, 8 + 90);
  ASSERT_EQ(sim_.command("fault clear"), "OK");
  Exchange(ORD_HWDUMP, ORD_HWDUMP_RELEASE);
  capture->Stop();
  EXPECT_EQ(capture->LossText(), "");
  SetFrameObserver(nullptr);

  const Decoded decoded = DecodeWithTshark(path, dir_);
  ASSERT_TRUE(decoded.error.empty()) << decoded.error;
  ASSERT_EQ(decoded.rows.size(), log.Size());
  ASSERT_GT(log.Size(), 0U);
  const std::int64_t epoch = log.Find(log.First())->time;
  std::vector<std::string> outcomes;
  for (std::uint64_t n = log.First(); n < log.End(); ++n) {
    const FrameRecord& frame = *log.Find(n);
    const std::vector<std::string>& row = decoded.rows[n - log.First()];
    SCOPED_TRACE("frame " + std::to_string(n));
    ASSERT_EQ(row.size(), std::size(kFields));
    for (int c = 0; c < FRAME_LOG_COLUMNS; ++c) {
      const auto column = static_cast<FrameLogColumn>(c);
      const std::string want = FrameLogCell(frame, column, epoch);
      if ((column == FrameLogColumn::Time || column == FrameLogColumn::RoundTrip) &&
          !want.empty() && !row[c].empty()) {
        // Both count whole microseconds, from clocks read once each: they
        // may round a microsecond apart.
        EXPECT_NEAR(Microseconds(row[c]), Microseconds(want), 1) << kFields[c];
      } else if ((column == FrameLogColumn::Argument || column == FrameLogColumn::Length) &&
                 row[c].empty()) {
        // A field the frame is too short for is absent from tshark's rows.
        EXPECT_EQ(want, "-") << kFields[c];
      } else {
        EXPECT_EQ(row[c], want) << kFields[c];
      }
    }
    outcomes.push_back(FrameLogCell(frame, FrameLogColumn::Outcome, epoch));
  }
  // What the test is for: every way a reply can end was among the rows.
  for (const char* outcome : {"answered", "error reply 1", "bad check (header)", "bad check (data)",
                              "timeout", "stray, thrown away"}) {
    EXPECT_NE(std::find(outcomes.begin(), outcomes.end(), outcome), outcomes.end()) << outcome;
  }
}

}  // namespace
