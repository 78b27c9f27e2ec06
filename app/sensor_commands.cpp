/*
 * Sends the reset and video-threshold commands and turns each answer into a status-line text and
 * an int result.
 */
#include "app/sensor_commands.h"

#include "link/status_text.h"

namespace {

// The answer's text on the status line; 1 or -1.
template <class T>
int Show(const Answer<T>& answer) {
  szStatus = answer.text;
  ShowStatus();
  return answer ? 1 : -1;
}

}  // namespace

int PushRESET(std::uint16_t code, std::uint16_t set) {
  const auto reset = ResetStoredSpectra(code, set);
  const int r = Show(reset);
  // An acknowledged answer for which nothing was sent becomes 0; a failed exchange keeps the -1
  // from Show.
  return reset && !reset.value.sent ? 0 : r;
}

int WriteVideoDataToRAM(std::uint16_t value) {
  return Show(WriteVideoThreshold(Memory::Ram, value));
}

int WriteVideoDataToEE(std::uint16_t value) {
  return Show(WriteVideoThreshold(Memory::Eeprom, value));
}
