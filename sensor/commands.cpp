// TEACH, RESET of stored spectra and the video threshold.

#include "sensor/commands.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "common/little_endian.h"
#include "link/connection.h"
#include "link/frame.h"
#include "sensor/ask.h"

namespace {

// Equal to RESET_ALL_SET1, so the capping leaves that code itself untouched.
constexpr std::uint16_t kResetCodeCap = 44;
// Neither a slot nor a whole-set code, so a code beyond the cap ends as a table row for which
// nothing is sent.
constexpr std::uint16_t kResetCodeBeyondCap = 21;
constexpr std::uint16_t kStoredSlotsPerSet = 5;
constexpr std::string_view kOk = " -> Ok!";

// The order with its argument: text with " -> Ok!" on success, else the
// failure text of the transport.
Answer<Done> Command(std::uint8_t order, std::uint16_t argument, std::string_view text,
                     std::string_view tcpFailure, std::string_view serialFailure) {
  // Only whether the exchange succeeded counts here; the reply's order, argument and data are not
  // looked at.
  const auto reply = Ask(order, argument);
  if (!reply) return FailureOf<Done>(reply, std::string(TransportText(tcpFailure, serialFailure)));
  return {{}, LineFailure::None, std::string(text) + std::string(kOk)};
}

}  // namespace

// With maxVect 20, row 3 gives 3 in set 0 and 23 in set 1.
std::uint16_t TeachArgument(std::uint16_t row, std::uint16_t set, std::uint16_t maxVect) {
  row = std::min(row, maxVect);
  return static_cast<std::uint16_t>(set == 0 ? row : row + maxVect);
}

Answer<TaughtRow> Teach(std::uint16_t row, std::uint16_t set, std::uint16_t maxVect) {
  const auto reply = Ask(ORD_TEACH, TeachArgument(row, set, maxVect));
  if (!reply) {
    return FailureOf<TaughtRow>(reply,
                                std::string(TransportText("Teach-Error:Timeout TCP-Server-error!",
                                                          "Teach-Error:Timeout RS232-Line!")));
  }
  Answer<TaughtRow> answer;
  // The same capping as in TeachArgument, so the caller files the words under the row really
  // taught, not the one it asked for.
  answer.value.row = std::min(row, maxVect);
  const auto bytes = reply.value.data.first<TROW_SIZE>();
  // Words come low byte first, two bytes each: word 3 is read from bytes 6 and 7.
  for (std::size_t i = 0; i < TROW_WORDS; ++i) answer.value.words[i] = LoadLe16(bytes, 2 * i);
  answer.text = "TEACH new spectrum ... -> Ok!";
  return answer;
}

// The order of the two caps matters. Code 50 becomes 21 first and sends nothing, for set 0 too,
// whereas code 30 with set 0 becomes 22 and clears the whole set.
ResetOrder ResetOrderOf(std::uint16_t code, std::uint16_t set) {
  if (code > kResetCodeCap) code = kResetCodeBeyondCap;
  if (set == 0 && code > RESET_ALL_SET0) code = RESET_ALL_SET0;
  ResetOrder order{true, code, code};
  if (code < kStoredSlotsPerSet) {
    // Only the argument moves to the set's slots: code 3 of set 1 sends 8, while code stays 3 for
    // the texts and the caller.
    if (set != 0) order.argument = static_cast<std::uint16_t>(code + kStoredSlotsPerSet);
  } else if (code != RESET_ALL_SET0 && code != RESET_ALL_SET1) {
    order.sent = false;
  }
  return order;
}

Answer<ResetOrder> ResetStoredSpectra(std::uint16_t code, std::uint16_t set) {
  const ResetOrder order = ResetOrderOf(code, set);
  std::string text;
  // This return comes before any exchange, so it succeeds even when no line is open.
  if (!order.sent) {
    // A row without a stored spectrum: its table row is cleared by the caller.
    return {order, LineFailure::None,
            "RESET TTABLE-row:" + std::to_string(order.code) + std::string(kOk)};
  }
  if (order.code < kStoredSlotsPerSet) {
    text = "RESET RAM-spectra: " + std::to_string(order.code) + " ";
  } else if (order.code == RESET_ALL_SET0) {
    text = "RESET RAM-spectra SET0: 0..4 ";
  } else {
    text = "RESET RAM-spectra SET1: 5..9 ";
  }
  const auto done =
      Command(ORD_RESET, order.argument, text, "Reset-Spertra-Error:Timeout TCP-Server-error!",
              "Reset-Spectra-Error:Timeout RS232-Line!");
  if (!done) return FailureOf<ResetOrder>(done);
  return {order, LineFailure::None, done.text};
}

Answer<Done> WriteVideoThreshold(Memory to, std::uint16_t value) {
  const bool ram = to == Memory::Ram;
  // The value travels as the order's argument, without data bytes; the memory chosen decides the
  // order and the success text.
  return Command(ram ? ORD_VTHD_RAM : ORD_VTHD_EE, value,
                 ram ? "SAVE video-threshold to RAM ..." : "SAVE video-threshold to EEPROM ...",
                 "VTHD-Write-Error:Timeout TCP-Server-error!",
                 "VTHD-Write-Error:Timeout RS232-Line!");
}
