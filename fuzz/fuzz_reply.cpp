// Feeds arbitrary byte streams to the exchange as the sensor's reply over TCP:
// the TCP callback's store path, the header check, the data wait and the
// data check. A loopback server answers each request with the input.
// fuzz_reply_checked takes its inputs past the two checks.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "fuzz/reply_loopback.h"
#include "link/connection.h"
#include "link/exchange.h"
#include "link/frame.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  if (!StartReplyLoopback("fuzz_reply")) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (tcp_con == 0) std::abort();  // the loopback conversation must survive every input
  const std::span<const std::uint8_t> reply(data, size);
  SetReply(reply, reply.empty() ? 0 : reply[0] % 64);

  FillTxBuf(ORD_RAW, 0, nullptr, 0);
  const int r = DataExchange(8);
  if (r != 1 && r != -1) std::abort();
  if (szStatus.size() > 71) std::abort();
  if (r == 1) {
    // Only a reply whose header and data checks hold may be accepted.
    if (!HeaderBytesValid(std::span(szReadBuf).first<FRAME_HEADER_SIZE>())) std::abort();
    if (head.order == ORDER_REFUSED || head.length > FRAME_MAX_DATA) std::abort();
    if (head.length > 0 &&
        crc8Update(szReadBuf, FRAME_HEADER_SIZE, head.length) != head.dataCheck) {
      std::abort();
    }
  }
  // Take in the rest of this reply before the next input is sent.
  if (!SettleReply()) std::abort();
  return 0;
}
