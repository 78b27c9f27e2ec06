// The sensor commands against the simulated sensor: measurement requests,
// TEACH, RESET, the video threshold and the external flash.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <string>
#include <vector>

#include "app/measurement.h"
#include "app/sensor_commands.h"
#include "app/teach.h"
#include "link/connection.h"
#include "link/evaluation_record.h"
#include "link/frame.h"
#include "link/line_state.h"
#include "link/status_text.h"
#include "model/parameter_model.h"
#include "model/sensor_limits.h"
#include "sensor/xflash.h"
#include "spectrum/spectrum_buffers.h"
#include "support/panel_fixture.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

// Calls the command functions directly and checks each from several sides: its return value, the
// orders the simulator logged, the status text, and the buffers, tables or grid it should have
// filled or left alone. The functions share global state, among it the selected set, the
// transport, the last record and the frame last sent, so tests put back what they change. The
// simulator's log grows until it is cleared, which is why table-driven tests clear it before each
// case. Faults are set in the simulator just before the call that is to fail.
class SensorCommandTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    if (HasFatalFailure()) return;
    InitSensorLimits();
    stop_flag = LOOP_IDLE;
  }
  // szWriteBuf's announced data length: what the last request carried.
  static int SentLength() { return szWriteBuf[4] | (szWriteBuf[5] << 8); }
};

TEST(EvaluationRecordTest, FieldsStandAtTheirOffsets) {
  // Starts all zero, so the words not set below cannot bring a random value into a neighbouring
  // field.
  std::array<std::uint8_t, RAW_SIZE> bytes{};
  // Writes the low byte first, as the record has it: 2000 is 0x07D0 and becomes D0 07.
  const auto put = [&](std::size_t at, std::uint16_t v) {
    bytes[at] = static_cast<std::uint8_t>(v & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  put(0, 11);
  put(2, 255);
  put(4, 325);
  put(6, 2000);
  put(8, 900);
  put(10, 77);
  put(12, 3);
  put(16, 0xFFFE);  // -2
  put(18, 3);
  put(20, 640);
  put(22, 1500);
  // Puts -1 to -5 at offsets 26 to 34; the cast keeps the two's complement bits, so -1 travels as
  // 0xFFFF and must come back signed.
  for (std::size_t i = 0; i < 5; ++i) put(26 + 2 * i, static_cast<std::uint16_t>(-1 - int(i)));
  // Eight words at offsets 42 to 56, the last holding 70.
  for (std::size_t i = 0; i < 8; ++i) put(42 + 2 * i, static_cast<std::uint16_t>(10 * i));
  // 88 is 58 + 2 * 15, the last of the sixteen reserved words; a wrong start or step in that array
  // would miss it.
  put(88, 0xBEEF);
  const EvaluationRecord r = DecodeEvaluationRecord(bytes);
  EXPECT_EQ(r.level, 11);
  EXPECT_EQ(r.hitVector, NO_VECTOR_MATCHED);
  EXPECT_EQ(r.freq, 325);
  EXPECT_EQ(r.ampl, 2000);
  EXPECT_EQ(r.area, 900);
  EXPECT_EQ(r.vlen, 77);
  EXPECT_EQ(r.group, 3);
  EXPECT_EQ(r.result, -2);
  EXPECT_EQ(r.outState, 3);
  EXPECT_EQ(r.power, 640);
  EXPECT_EQ(r.expt, 1500);
  EXPECT_EQ(r.results, (std::array<std::int16_t, 5>{-1, -2, -3, -4, -5}));
  EXPECT_EQ(r.positions[7], 70);
  EXPECT_EQ(r.reserved58[15], 0xBEEF);
}

TEST_F(SensorCommandTest, MeasurementRequestsFillTheirBuffers) {
  // Cleared first, so a value above zero afterwards must have come from these requests.
  adbuf.fill(0);
  spectra.fill(0);
  ASSERT_EQ(GetRAW(0), 1) << szStatus.str();
  EXPECT_EQ(szStatus, "Transmission successful - Line Ok!");
  EXPECT_GT(raw.expt, 0);
  ASSERT_EQ(GetDATA(0), 1);
  // This text has two blanks before the dash, the one for GetRAW only one; the comparison is
  // exact.
  EXPECT_EQ(szStatus, "Transmission successful  - Line Ok!");
  ASSERT_EQ(GetDATA(2), 1) << "any argument but 0 is the spectrum";
  EXPECT_EQ(SimLog(), "8:0 9:0 9:2");
  EXPECT_GT(*std::max_element(adbuf.begin(), adbuf.end()), 0);
  EXPECT_GT(*std::max_element(spectra.begin(), spectra.end()), 0);
}

TEST_F(SensorCommandTest, StoredSpectrumGoesToTheSlotOfTheCurrentSet) {
  ASSERT_EQ(PushTEACH(0, 0), 1);  // gives slot 0 a spectrum
  struct Case {
    std::uint16_t set, index;
    const char* sent;
  };
  // The slots fit 5 * set + index with the index held to 5: set 1 index 2 gives 5 + 2 = 7, and
  // index 7 gives 5 for set 0 and 10 for set 1.
  const Case cases[] = {{0, 0, "19:0"}, {0, 7, "19:5"}, {1, 2, "19:7"}, {1, 7, "19:10"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    SelectParameterSet(c.set);
    // Marks each slot, so a write to the wrong one is noticed as well as a missing write to the
    // right one.
    for (std::size_t s = 0; s < STORED_SPECTRA; ++s) FftSpec(s)->fill(0xAAAA);
    ASSERT_EQ(Sim("log clear"), "OK");
    EXPECT_EQ(GetSPECTRA(c.index), 1);
    EXPECT_EQ(SimLog(), c.sent);
    // Drops the three characters "19:", leaving "10" of "19:10".
    const int slot = std::stoi(std::string(c.sent).substr(3));
    for (std::size_t s = 0; s < STORED_SPECTRA; ++s) {
      // A slot without a taught spectrum may come back as zeros; that still differs from the mark
      // and counts as filled.
      const bool filled = FftSpec(s)->front() != 0xAAAA || FftSpec(s)->back() != 0xAAAA;
      EXPECT_EQ(filled, static_cast<int>(s) == slot) << "slot " << s;
    }
  }
  SelectParameterSet(0);
  EXPECT_GT(std::accumulate(fftspec0.begin(), fftspec0.end(), 0), 0) << "the taught spectrum";
}

// The loop that asked decides what a failure does to it: the request itself
// leaves stop_flag alone.
TEST_F(SensorCommandTest, FailedRequestsNameTheTransportAndLeaveTheLoopsState) {
  ASSERT_EQ(Sim("fault drop always").substr(0, 2), "OK");
  // A value put in by hand, to show that the failed request did not decode anything into the
  // record.
  raw.freq = 4321;
  stop_flag = LOOP_RUNNING;
  EXPECT_EQ(GetRAW(0), -1);
  EXPECT_EQ(szStatus, "TCP-Server-error!");
  EXPECT_EQ(stop_flag, LOOP_RUNNING);
  EXPECT_EQ(raw.freq, 4321) << "a failed request leaves the record";
  // Only the transport differs from the request before, and with it the error text. It is set back
  // before the simulator is used again.
  comtype = COMTYPE_RS232;
  EXPECT_EQ(GetDATA(1), -1);  // no serial port open: fails at once
  EXPECT_EQ(szStatus, "Timeout RS232-Line!");
  comtype = COMTYPE_TCP;
  ASSERT_EQ(Sim("fault clear"), "OK");
  stop_flag = LOOP_IDLE;
}

TEST_F(SensorCommandTest, TeachNumbersSetOnesVectorsAfterSetZerosAndStoresTheRow) {
  struct Case {
    std::uint16_t row, set;
    // The argument of order 6 is the row plus 21 for set 1: row 3 gives 24. The table read before
    // it is 2:2 for set 0 and 2:3 for set 1.
    const char* sent;
    std::size_t simRecord;  // the simulator's table that learned the row
    std::size_t taughtRow;
  };
  // Row 25 of set 0 is held to MAXVECT: argument 21, which the sensor's
  // numbering gives to vector 0 of set 1.
  // Each first reads the set's table: the row it replaces, for the audit log.
  const Case cases[] = {
      {3, 1, "2:3 6:24", 3, 3}, {25, 0, "2:2 6:21", 3, 0}, {2, 0, "2:2 6:2", 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    ASSERT_EQ(Sim("log clear"), "OK");
    // Both tables go back to their defaults for each case, so a row taught in the case before
    // cannot make this comparison pass.
    ttable0 = DefaultTeachTable();
    ttable1 = DefaultTeachTable();
    EXPECT_EQ(PushTEACH(c.row, c.set), 1);
    EXPECT_EQ(SimLog(), c.sent);
    EXPECT_EQ(StatusLine(), "TEACH new spectrum ... -> Ok!");
    // The row the program stored is the row the sensor now holds.
    const std::string table = SimRecord(false, static_cast<int>(c.simRecord));
    // A row is 16 bytes, thus 32 hex digits: row 3 starts at digit 96.
    const std::string simRow = table.substr(c.taughtRow * 32, 32);
    // The program files the row under its own held number while the simulator files it under set
    // 1. For row 25 that compares row 21 of ttable0 with row 0 of the simulator's table 3.
    const std::uint16_t row = std::min<std::uint16_t>(c.row, MAXVECT);
    const TeachTable& mine = c.set == 0 ? ttable0 : ttable1;
    EXPECT_EQ(Hex(ToWire(mine)).substr(row * 32u, 32), simRow);
    if (row < TTABLE_USED_ROWS) {  // the grid has no row for vector 21
      // Grid rows count from 1, so vector 3 stands in row 4. Column 1 shows the frequency as
      // stored, column 5 the exposure time divided by 100.
      EXPECT_DOUBLE_EQ(GridCell(1, row + 1), mine[row][FREQ]);
      EXPECT_DOUBLE_EQ(GridCell(5, row + 1), mine[row][EXPT] / 100.0);
    }
  }
}

TEST_F(SensorCommandTest, FailedTeachLeavesTableAndGrid) {
  ttable0 = DefaultTeachTable();
  // Written to the grid only, so table and grid differ on purpose: a refresh of the grid after the
  // failure would replace the 12.
  SetTableCellVal(pTTAB, TTAB_TABLEteach, MakePoint(1, 2), 12.0);
  // Only order 6 is refused. The read of the old row before it still succeeds, so the failure
  // falls between reading and storing.
  ASSERT_EQ(Sim("fault error 7 order 6 count 1").substr(0, 2), "OK");
  EXPECT_EQ(PushTEACH(1, 0), -1);
  EXPECT_EQ(StatusLine(), "Teach-Error:Timeout TCP-Server-error!");
  EXPECT_EQ(ttable0, DefaultTeachTable());
  EXPECT_DOUBLE_EQ(GridCell(1, 2), 12.0);
}

TEST_F(SensorCommandTest, ResetCodes) {
  struct Case {
    std::uint16_t code, set;
    int result;
    const char* sent;
    const char* status;
  };
  // A row below 5 is sent as row + 5 * set, so 2 in set 1 becomes 7, while the status keeps the 2.
  // Code 22 clears set 0's spectra whichever set is given, and 30 or 44 with set 0 are held to it.
  // With set 1, 44 goes out as it is, but 30 and 50 count as table rows, 50 being shown as 21.
  // Rows without a spectrum return 0 and send nothing.
  const Case cases[] = {
      {2, 1, 1, "11:7", "RESET RAM-spectra: 2  -> Ok!"},
      {0, 0, 1, "11:0", "RESET RAM-spectra: 0  -> Ok!"},
      {10, 0, 0, "", "RESET TTABLE-row:10 -> Ok!"},
      {30, 0, 1, "11:22", "RESET RAM-spectra SET0: 0..4  -> Ok!"},
      {30, 1, 0, "", "RESET TTABLE-row:30 -> Ok!"},
      {50, 1, 0, "", "RESET TTABLE-row:21 -> Ok!"},
      {22, 1, 1, "11:22", "RESET RAM-spectra SET0: 0..4  -> Ok!"},
      {44, 0, 1, "11:22", "RESET RAM-spectra SET0: 0..4  -> Ok!"},
      {44, 1, 1, "11:44", "RESET RAM-spectra SET1: 5..9  -> Ok!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    ASSERT_EQ(Sim("log clear"), "OK");
    EXPECT_EQ(PushRESET(c.code, c.set), c.result);
    EXPECT_EQ(SimLog(), c.sent);
    EXPECT_EQ(StatusLine(), c.status);
  }
  // Just one order is dropped, and the command already reports failure: it is not repeated behind
  // the caller's back.
  ASSERT_EQ(Sim("fault drop order 11 count 1").substr(0, 2), "OK");
  EXPECT_EQ(PushRESET(1, 0), -1);
  EXPECT_EQ(StatusLine(), "Reset-Spertra-Error:Timeout TCP-Server-error!");
}

TEST_F(SensorCommandTest, ResetClearsTheStoredSpectrum) {
  ASSERT_EQ(PushTEACH(1, 1), 1);
  // TEACH and RESET take the set as an argument, but GetSPECTRA uses the selected one; row 1 of
  // set 1 is slot 6, hence fftspec6.
  SelectParameterSet(1);
  ASSERT_EQ(GetSPECTRA(1), 1);
  // Without a spectrum here, the zero sum after RESET would prove nothing.
  ASSERT_GT(std::accumulate(fftspec6.begin(), fftspec6.end(), 0), 0);
  ASSERT_EQ(PushRESET(1, 1), 1);
  // RESET acts on the sensor's memory, so the spectrum is fetched again before the buffer is
  // judged.
  ASSERT_EQ(GetSPECTRA(1), 1);
  EXPECT_EQ(std::accumulate(fftspec6.begin(), fftspec6.end(), 0), 0);
  SelectParameterSet(0);
}

TEST_F(SensorCommandTest, VideoThresholdGoesToRamOrEeprom) {
  EXPECT_EQ(WriteVideoDataToRAM(123), 1);
  EXPECT_EQ(StatusLine(), "SAVE video-threshold to RAM ... -> Ok!");
  EXPECT_EQ(WriteVideoDataToEE(456), 1);
  EXPECT_EQ(StatusLine(), "SAVE video-threshold to EEPROM ... -> Ok!");
  // RAM comes first, then EEPROM. Two different values show that the second write left the first
  // memory alone.
  EXPECT_EQ(Sim("get vthd"), "OK 123 456");
  ASSERT_EQ(Sim("fault error 7 order 13 count 1").substr(0, 2), "OK");
  EXPECT_EQ(WriteVideoDataToRAM(1), -1);
  EXPECT_EQ(StatusLine(), "VTHD-Write-Error:Timeout TCP-Server-error!");
}

TEST_F(SensorCommandTest, ExternalFlashEraseWriteAndRead) {
  // Erase: only page starts are sent.
  EXPECT_EQ(ClearXFLASH(0x1F00), 0);
  EXPECT_EQ(StatusLine(), "Erase XFLASH-PAGE15 -> Ok!");
  // Inside the flash, but 0x80 past a page start.
  EXPECT_EQ(ClearXFLASH(0x1080), -1);
  EXPECT_EQ(StatusLine(), "Erase error: no valid XFLASH-Address");
  StatusLine();
  SetCtrlVal(pPA, PANEL_TEXTstatus, "before");
  // A multiple of 256, yet below the flash's first page at 0x1000.
  EXPECT_EQ(ClearXFLASHpage(0x0F00), -1);
  EXPECT_EQ(StatusLine(), "before") << "the page variant does not show the refusal";
  EXPECT_EQ(szStatus, "Erase error: no valid XFLASH-Address");
  EXPECT_EQ(ClearXFLASHpage(0x1000), 0);
  // The two refused addresses left no order in the log, so the check is made before sending.
  EXPECT_EQ(SimLog(), "180:7936 180:4096");
  EXPECT_EQ(Sim("get flash 4096 4"), "OK FFFFFFFF");

  // Write: refused outside the flash, at most 512 bytes.
  std::vector<std::uint8_t> bytes(600);
  // Counts up from 1 and wraps after 255, so a byte's value tells its place within a run of 256.
  std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
  ASSERT_EQ(Sim("log clear"), "OK");
  // 0x2000 is the first address behind the flash: -2 is returned and nothing goes out. A start at
  // 0x1FFF passes that check, is sent with 600 cut to 512 bytes, and fails with -1 instead.
  EXPECT_EQ(WriteXFLASH(0x2000, bytes, 600), -2);
  EXPECT_EQ(StatusLine(), "XFLASH write-error -2:address out of range!");
  EXPECT_EQ(SimLog(), "");
  EXPECT_EQ(WriteXFLASH(0x1FFF, bytes, 600), -1) << "512 bytes do not fit behind 0x1FFF";
  EXPECT_EQ(SentLength(), 512);
  EXPECT_EQ(StatusLine(), "Write XFLASH Error Addr=8191");
  EXPECT_EQ(WriteXFLASH(0x1000, bytes, 7), 0);
  EXPECT_EQ(StatusLine(), "Write XFLASH OK Addr=4096");
  // The count asks for 10, but the span holds 3, and the smaller number is sent.
  EXPECT_EQ(WriteXFLASH(0x1100, std::span(bytes).first(3), 10), 0) << "never past the bytes given";
  EXPECT_EQ(SentLength(), 3);

  // Read: the word count travels as one byte; the bytes asked for are copied.
  datbuf.fill(0xEE);
  // An odd count is rounded down to words: 7 / 2 = 3 words bring 6 bytes. The caller still gets 7,
  // the last one set to zero although the flash holds a 7 there.
  EXPECT_EQ(ReadXFLASH(0x1000, 7), 0);
  EXPECT_EQ(szWriteBuf[8], 3);
  EXPECT_EQ(szWriteBuf[9], 0);
  EXPECT_EQ(std::vector<std::uint8_t>(datbuf.begin(), datbuf.begin() + 8),
            (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 0, 0xEE}))
      << "6 bytes came, the 7th reads as zero, the 8th is left";
  EXPECT_EQ(StatusLine(), "Read XFLASH-ADDR: 4096 ... Bytes OK: 7");
  EXPECT_EQ(ReadXFLASH(0x1000, 512), 0);
  EXPECT_EQ(szWriteBuf[8], 0) << "256 words: the low byte is 0";
  EXPECT_EQ(szWriteBuf[9], 0);
  EXPECT_EQ(datbuf[0], 1);
}

}  // namespace
