#include "link/sensor_commands.h"

#include <string>
#include <string_view>

#include "link/connection.h"
#include "link/request.h"
#include "link/status_text.h"

namespace {

constexpr std::uint16_t kResetCodeCap = 44;
constexpr std::uint16_t kResetCodeBeyondCap = 21;
constexpr std::uint16_t kStoredSlotsPerSet = 5;
constexpr std::string_view kOk = " -> Ok!";

// The order with its argument; szStatus gets " -> Ok!" appended on success,
// else the failure text of the transport. 1 or -1.
int SendCommand(std::uint8_t order, std::uint16_t argument, std::string_view tcpFailure,
                std::string_view serialFailure) {
  // The exchange writes its own reason into szStatus: keep the command's text.
  const std::string text = szStatus.str();
  const int r = Request(order, argument);
  if (r == 1) {
    szStatus = text;
    szStatus += kOk;
  } else {
    szStatus = TransportText(tcpFailure, serialFailure);
  }
  return r;
}

int WriteVideoThreshold(std::uint8_t order, std::uint16_t value, std::string_view what) {
  szStatus = what;
  const int r = SendCommand(order, value, "VTHD-Write-Error:Timeout TCP-Server-error!",
                            "VTHD-Write-Error:Timeout RS232-Line!");
  ShowStatus();
  return r;
}

}  // namespace

int PushRESET(std::uint16_t code, std::uint16_t set) {
  if (code > kResetCodeCap) code = kResetCodeBeyondCap;
  if (set == 0 && code > RESET_ALL_SET0) code = RESET_ALL_SET0;

  std::uint16_t argument = code;
  if (code < kStoredSlotsPerSet) {
    szStatus = "RESET RAM-spectra: " + std::to_string(code) + " ";
    if (set != 0) argument = static_cast<std::uint16_t>(code + kStoredSlotsPerSet);
  } else if (code == RESET_ALL_SET0) {
    szStatus = "RESET RAM-spectra SET0: 0..4 ";
  } else if (code == RESET_ALL_SET1) {
    szStatus = "RESET RAM-spectra SET1: 5..9 ";
  } else {
    // A row without a stored spectrum: its table row is cleared by the caller.
    szStatus = "RESET TTABLE-row:" + std::to_string(code) + std::string(kOk);
    ShowStatus();
    return 0;
  }
  const int r = SendCommand(ORD_RESET, argument, "Reset-Spertra-Error:Timeout TCP-Server-error!",
                            "Reset-Spectra-Error:Timeout RS232-Line!");
  ShowStatus();
  return r;
}

int WriteVideoDataToRAM(std::uint16_t value) {
  return WriteVideoThreshold(ORD_VTHD_RAM, value, "SAVE video-threshold to RAM ...");
}

int WriteVideoDataToEE(std::uint16_t value) {
  return WriteVideoThreshold(ORD_VTHD_EE, value, "SAVE video-threshold to EEPROM ...");
}
