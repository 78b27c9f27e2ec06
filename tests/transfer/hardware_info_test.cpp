// The hardware info file, made against the simulated sensor and read back as text.

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/hardware_info.h"
#include "app/identification.h"
#include "app/main_window.h"
#include "app/operation_queue.h"
#include "app/status_line.h"
#include "app/transfer.h"
#include "files/hardware_info_file.h"
#include "files/parameter_file.h"
#include "link/exchange.h"
#include "link/frame.h"
#include "link/identification.h"
#include "link/line_state.h"
#include "model/parameter_model.h"
#include "sim/sensor_state.h"
#include "support/loop_steps.h"
#include "support/panel_fixture.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

// Splits only at CRLF, so a lone LF stays inside its line and shows up as a mismatch. Text after
// the last CRLF counts as a line only when it isn't empty: "a\r\nb" and "a\r\nb\r\n" both give two
// lines. A file that can't be opened gives no lines.
std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string text = s.str();
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// Words from two bytes, the first the low one, four digits each.
std::string WordsHex(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // An odd last byte has no partner and is left out.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // Bytes 0x34, 0x12 make the word 0x1234, written "1234".
    const unsigned word = bytes[i] | (bytes[i + 1] << 8);
    for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(word >> shift) & 0xF];
  }
  return out;
}

TEST(HardwareDataText, WordsLowByteFirstFourDigitsEach) {
  std::array<std::uint8_t, HWDUMP_SIZE> block{};
  // 512 bytes are 256 words of four digits, hence 1024 characters.
  EXPECT_EQ(HardwareDataText(block), std::string(1024, '0'));
  block[0] = 0x34;
  block[1] = 0x12;
  // The last word of the block, so that an end cut short or shifted shows.
  block[510] = 0xAB;
  block[511] = 0xCD;
  const std::string text = HardwareDataText(block);
  ASSERT_EQ(text.size(), 1024U);
  EXPECT_EQ(text.substr(0, 8), "12340000");
  EXPECT_EQ(text.substr(1020), "CDAB");
}

class HardwareInfoTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so it has to be asked for
    // here.
    if (HasFatalFailure()) return;
    path_ = tempDir_ + "/HardwareInfoFile.ini";
  }
  std::string path_;
};

TEST_F(HardwareInfoTest, FileHoldsIdentityDataBlockAndBothSets) {
  // The serial number comes in as an unsigned word and is kept signed.
  ASSERT_EQ(Sim("set serial 40000"), "OK");
  // Fills hwinfo and the firmware version before the file is made; the file's head is compared
  // with them below.
  ASSERT_GE(GetVERSIONInfo(), 72) << szStatus.str();
  // 40000 - 65536 = -25536.
  ASSERT_EQ(hwinfo.serial, -25536);
  pset1 = SampleSet();
  ttable0 = SampleTable(8);
  // Gives the save an existing file to replace; the check of the first lines below proves that
  // nothing of it is left.
  std::ofstream(path_, std::ios::binary) << "an older file\r\n";
  Answer(VAL_EXISTING_FILE_SELECTED, path_);
  // Drops the orders of the identification, so the log shows only what the click sends.
  ASSERT_EQ(Sim("log clear"), "OK");

  Click(pConn, CONN_CBTNGenerateHardwareInfo);

  // One order alone: the serial number and firmware version come from memory and are not asked for
  // again.
  EXPECT_EQ(SimLog(), "194:42330");
  EXPECT_EQ(StatusLine(), "Transmission [HW-INFO-FILE] successful!");
  ASSERT_EQ(dialogs().size(), 1U) << "an existing file is replaced without a question";
  const DialogRequest& d = dialogs()[0];
  EXPECT_EQ(d.kind, DialogKind::FileSelect);
  EXPECT_EQ(d.directory, tempDir_);
  EXPECT_EQ(d.defaultName, "HardwareInfoFile.ini");
  EXPECT_EQ(d.filter, "*.ini");
  EXPECT_EQ(d.title, "Generate Hardware Info File");
  EXPECT_EQ(d.mode, FileSelectMode::Save);
  EXPECT_FALSE(d.options.restrictExtension) << "any extension is allowed";
  EXPECT_EQ(hwini_pathname, path_);

  const std::vector<std::string> lines = Lines(path_);
  // Seven head lines, 13 data lines and an empty one make 21, which covers every index used below.
  ASSERT_GE(lines.size(), 4U + 13U + 4U);
  const std::vector<std::string> head = {
      "[GENERAL INFO]",
      "FILE TYPE: = \"Hardware Initial File\"",
      "SCOPE VERSION: = \"VELMAR-Vudad Build: V2.0.6  08/Nov/2016\"",
      "FIRMWARE VERSION: = \"" + szFirmwareVersion.str() + "\"",
      "SER-NO: = -25536",
      "",
      "[HARDWARE INFO]",
  };
  for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(lines[i], head[i]) << "line " << i;

  // The expected block is built by the simulator's own function, from the serial number set above
  // in its unsigned form.
  sim::Identity id;
  id.serial = 40000;
  const std::string data = WordsHex(sim::HardwareDump(id));
  ASSERT_EQ(data.size(), 1024U);
  for (std::size_t k = 0; k < 13; ++k) {
    const std::string number = (k + 1 < 10 ? "000" : "00") + std::to_string(k + 1);
    // 1024 digits are cut into 12 pieces of 80 and a last one of 64; piece 9 is numbered "0009",
    // piece 10 "0010".
    const std::size_t length = k < 12 ? 80 : 64;
    EXPECT_EQ(lines[head.size() + k],
              "DATA Line" + number + " = \"" + data.substr(80 * k, length) + "\"")
        << "piece " << k + 1;
  }

  // Then the 44 sections of the parameter file, from the records in memory.
  const std::string paraPath = tempDir_ + "/para.ini";
  // Written from the same sets and tables as the click used, so nothing may change them in
  // between.
  ASSERT_EQ(WriteParaToIniFile(paraPath), 0);
  const std::vector<std::string> para = Lines(paraPath);
  const std::vector<std::string> rest(lines.begin() + static_cast<std::ptrdiff_t>(head.size() + 14),
                                      lines.end());
  EXPECT_EQ(lines[head.size() + 13], "");
  EXPECT_EQ(rest, para);
  EXPECT_EQ(std::count_if(rest.begin(), rest.end(),
                          [](const std::string& l) { return !l.empty() && l[0] == '['; }),
            44);
}

TEST_F(HardwareInfoTest, LongerBlockGivesItsFirst512Bytes) {
  ASSERT_EQ(Sim("set serial 1234"), "OK");
  Answer(VAL_NEW_FILE_SELECTED, path_);
  ASSERT_EQ(Sim("fault pad 20 order 194 count 1").substr(0, 2), "OK");
  GenerateHardwareInfoFile();
  EXPECT_EQ(StatusLine(), "Transmission [HW-INFO-FILE] successful!");
  sim::Identity id;
  id.serial = 1234;
  const sim::Bytes dump = sim::HardwareDump(id);
  // Compares the whole of wbuf, so the padding must neither shift nor overwrite the block's own
  // bytes.
  EXPECT_TRUE(std::equal(wbuf.begin(), wbuf.end(), dump.begin()));
  EXPECT_TRUE(std::filesystem::exists(path_));
}

TEST_F(HardwareInfoTest, NoFileWithoutAWholeBlockOrAName) {
  struct Case {
    const char* name;
    const char* fault;  // "" for none
    bool dialog;
    const char* status;
  };
  // The three faulted cases end before a file name is asked for. The cancelled one gets its block
  // first, so its status still tells of a successful transmission although no file is written.
  const Case cases[] = {
      {"refused", "error 7 order 194 count 1", false,
       "Transmission error [GENERATE HW-INFO-FILE]!"},
      {"damaged", "corrupt-data order 194 count 1", false,
       "Transmission error [GENERATE HW-INFO-FILE]!"},
      {"cancelled", "", true, "Transmission [HW-INFO-FILE] successful!"},
      {"block missing", "length 0 order 194 count 1", false,
       "Transmission error [GENERATE HW-INFO-FILE]!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The dialogs are counted for each case alone.
    ForgetDialogs();
    if (*c.fault != '\0') {
      ASSERT_EQ(Sim(std::string("fault ") + c.fault).substr(0, 2), "OK");
    }
    // Queued only where a dialog is due, since an answer left over would go to the next dialog.
    if (c.dialog) Answer(VAL_NO_FILE_SELECTED);
    GenerateHardwareInfoFile();
    EXPECT_EQ(StatusLine(), c.status);
    EXPECT_EQ(dialogs().size(), c.dialog ? 1U : 0U);
    EXPECT_FALSE(std::filesystem::exists(path_));
  }
}

TEST_F(HardwareInfoTest, WriteFailureIsReportedAndAPressDuringAWaitWaitsForTheLine) {
  // The block arrives, but the folder of the chosen file doesn't exist, so only the writing fails.
  Answer(VAL_NEW_FILE_SELECTED, tempDir_ + "/missing-folder/HardwareInfoFile.ini");
  GenerateHardwareInfoFile();
  EXPECT_EQ(StatusLine(), "Writing [HW-INFO-FILE] failed!");

  // Pressed while another exchange waits: the press ends a live loop, the
  // commit must not start a second exchange on the line; it runs after.
  stop_flag = LOOP_RUNNING;
  ASSERT_EQ(Sim("log clear"), "OK");
  // Holding back the echo's reply keeps the exchange waiting long enough for the press to fall
  // inside it.
  ASSERT_EQ(Sim("fault delay 800 order 5 count 1").substr(0, 2), "OK");
  std::string logDuring;
  // Once the simulator has taken the echo: it may read it after the program wrote it.
  const StepWhen press([] { return AwaitingReplyTo(ORD_ECHO, 0) && SimLog() == "5:0"; },
                       [&] {
                         Click(pConn, CONN_CBTNGenerateHardwareInfo);
                         // Read at once after the click, still inside the wait: a dump started
                         // there would already be in this log.
                         logDuring = SimLog();
                       });
  FillTxBuf(ORD_ECHO, 0, nullptr, 0);
  EXPECT_EQ(DataExchange(8), 1) << szStatus.str();
  // The press inside the wait has ended the loop marked as running above.
  EXPECT_EQ(stop_flag, LOOP_IDLE);
  EXPECT_EQ(logDuring, "5:0") << "the dump did not start inside the wait";
  // The return of the exchange doesn't start the dump either; it stays pending until events are
  // processed.
  EXPECT_EQ(SimLog(), "5:0");
  // Queued only now, because the file dialog belongs to the postponed run; had it come earlier, it
  // would have found no answer and failed the test.
  Answer(VAL_NEW_FILE_SELECTED, path_);
  // This pass runs the postponed dump, so its order follows the echo in the log.
  ProcessSystemEvents();
  EXPECT_EQ(SimLog(), "5:0 194:42330");
  EXPECT_TRUE(std::filesystem::exists(path_));
}

}  // namespace
