// The sensor's reply to each order the program sends, with its header and
// data check bytes made right, so that an input reaches the decoding of the
// reply instead of stopping at the checks (fuzz_reply covers the checks).
//
// Input: one byte picks the order, one byte where the reply is split into
// two writes, the rest is the reply frame; its check bytes are filled in for
// the length it announces.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "app/measurement.h"
#include "app/sensor_commands.h"
#include "files/audit_trail.h"
#include "files/hardware_info_file.h"
#include "fuzz/reply_loopback.h"
#include "link/connection.h"
#include "link/evaluation_record.h"
#include "link/exchange.h"
#include "link/frame.h"
#include "link/identification.h"
#include "link/request.h"
#include "link/status_text.h"
#include "model/parameter_set.h"
#include "model/teach_table.h"
#include "sensor/xflash.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

void Version() {
  if (Request(ORD_VERSION, 0) != 1) return;
  const auto bytes = ReplyData<VERSION_TEXT_SIZE>();
  const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::string display = VersionDisplayText(data.substr(0, data.find('\0')));
  Check(display.size() <= 71);
  FindSensorFamily(display);
}

void Hardware() {
  if (Request(ORD_HARDWARE, 0) != 1) return;
  const HardwareInfo info = DecodeHardwareInfo(ReplyData<HWINFO_SIZE>());
  HardwareLimitsOf(info);
  PixelScaleFactor(info.pixels);
  CheckFirmware(info.firmware);
}

// The wire forms of sets and tables are the records byte for byte.
void ParameterSetOf(std::uint8_t order) {
  if (RequestRecord(order, 0, PSET_SIZE) != 1) return;
  const auto bytes = ReplyData<PSET_SIZE>();
  ParameterSet set = FromWire(bytes);
  Check(std::ranges::equal(ToWire(set), bytes));
  NormaliseParameterSet(set);
}

void TeachTableOf(std::uint8_t order) {
  if (RequestRecord(order, 2, TTABLE_SIZE) != 1) return;
  const auto bytes = ReplyData<TTABLE_SIZE>();
  Check(std::ranges::equal(ToWire(FromWire(bytes)), bytes));
}

void Teach() {
  if (Request(ORD_TEACH, 0) != 1) return;
  const auto bytes = ReplyData<TROW_SIZE>();
  Check(std::ranges::equal(ToWire(FromWire(bytes)), bytes));
}

void HardwareDump() {
  if (RequestRecord(ORD_HWDUMP, ORD_HWDUMP_RELEASE, HWDUMP_SIZE) != 1) return;
  Check(HardwareDataText(ReplyData<HWDUMP_SIZE>()).size() == 4 * (HWDUMP_SIZE / 2));
}

void XflashWrite() {
  constexpr std::array<std::uint8_t, 4> kBytes = {1, 2, 3, 4};
  WriteXFLASH(XFLASH_FIRST, kBytes, kBytes.size());
}

using Operation = void (*)();

// One operation per order, each decoding that order's reply as the program does.
constexpr auto kOperations = std::to_array<Operation>({
    [] { Request(ORD_ECHO, 0); },
    Version,
    Hardware,
    [] { ParameterSetOf(ORD_GET_RAM); },
    [] { ParameterSetOf(ORD_GET_EE); },
    [] { TeachTableOf(ORD_GET_RAM); },
    [] { Request(ORD_SEND_RAM, 0, ToWire(DefaultParameterSet())); },
    [] { Request(ORD_SEND_EE, 2, ToWire(DefaultTeachTable())); },
    Teach,
    [] { GetRAW(0); },
    [] { GetDATA(0); },
    [] { GetDATA(1); },
    [] { GetSPECTRA(2); },
    [] { PushRESET(RESET_ALL_SET1, 1); },
    [] { WriteVideoDataToRAM(300); },
    [] { WriteVideoDataToEE(300); },
    [] { Request(ORD_BAUDRATE, DEFAULT_BAUD_INDEX); },
    [] { ClearXFLASH(XFLASH_FIRST); },
    XflashWrite,
    [] { ReadXFLASH(XFLASH_FIRST + 0x10, XFLASH_TRANSFER_MAX); },
    HardwareDump,
});

// The check bytes a sensor would have sent with this header and data.
void FillChecks(std::span<std::uint8_t, FRAME_BUFFER_SIZE> frame) {
  const std::size_t length = frame[4] | (frame[5] << 8);
  frame[6] = crc8Update(frame, FRAME_HEADER_SIZE, std::min(length, FRAME_MAX_DATA));
  frame[7] = crc8Update(frame, 0, 7);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  // RESET and the video threshold log their change: not a line of a fuzz run.
  SetAuditLogFile("/dev/null");
  Check(StartReplyLoopback("fuzz_reply_checked"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  Check(tcp_con == 1);  // the loopback conversation must survive every input
  const Operation operation = kOperations[data[0] % kOperations.size()];
  const std::size_t split = data[1] % 64;
  const auto input = std::span(data, size).subspan(2);

  FrameBuffer frame{};
  std::ranges::copy(input.first(std::min(input.size(), frame.size())), frame.begin());
  FillChecks(frame);
  SetReply(frame, split);

  operation();
  Check(szStatus.size() <= 71);
  Check(SettleReply());
  return 0;
}
