#include "app/measurement.h"

#include <span>
#include <string_view>

#include "common/little_endian.h"
#include "link/connection.h"
#include "link/line_state.h"
#include "link/request.h"
#include "link/status_text.h"
#include "model/parameter_model.h"
#include "spectrum/spectrum_buffers.h"

namespace {

constexpr std::string_view kTextOk = "Transmission successful  - Line Ok!";
constexpr std::uint16_t kIndexCap = 5;
constexpr std::uint16_t kSlotsPerSet = 5;

// The first N words of the reply.
template <std::size_t N>
void CopyReplyWords(std::array<std::uint16_t, N>& words) {
  const auto bytes = ReplyData<2 * N>();
  for (std::size_t i = 0; i < N; ++i) words[i] = LoadLe16(bytes, 2 * i);
}

int Failed() {
  szStatus = TransportText("TCP-Server-error!", "Timeout RS232-Line!");
  return -1;
}

}  // namespace

int GetDATA(std::uint16_t which) {
  // A reply shorter than the buffer would leave the rest of it zeros: the
  // loop would draw a signal or spectrum the sensor never sent.
  if (RequestRecord(ORD_DATA, which, sizeof(VideoBuffer)) != 1) return Failed();
  szStatus = kTextOk;
  CopyReplyWords(which == 0 ? adbuf : spectra);
  return 1;
}

int GetSPECTRA(std::uint16_t index) {
  return GetSPECTRA(index, paraSet);
}

int GetSPECTRA(std::uint16_t index, std::uint16_t set) {
  if (index > kIndexCap) index = kIndexCap;
  const auto slot = static_cast<std::uint16_t>(set == 0 ? index : index + kSlotsPerSet);
  if (Request(ORD_SPECTRA, slot) != 1) return Failed();
  szStatus = kTextOk;
  // Slot 10 (index 5 of set 1) has no buffer: the reply is not stored.
  if (StoredSpectrum* target = FftSpec(slot)) CopyReplyWords(*target);
  return 1;
}
