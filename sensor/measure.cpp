// The measurement orders: evaluation record, video and spectrum data, stored spectra.

#include "sensor/measure.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "common/little_endian.h"
#include "link/connection.h"
#include "link/exchange.h"
#include "link/frame.h"
#include "sensor/ask.h"

namespace {

constexpr std::string_view kTextRecordOk = "Transmission successful - Line Ok!";
constexpr std::string_view kTextDataOk = "Transmission successful  - Line Ok!";
constexpr std::uint16_t kIndexCap = 5;
constexpr std::uint16_t kSlotsPerSet = 5;

std::string FailureText() {
  return std::string(TransportText("TCP-Server-error!", "Timeout RS232-Line!"));
}

// The first N words of the reply's data.
template <std::size_t N>
std::array<std::uint16_t, N> ReplyWords(std::span<const std::uint8_t> data) {
  std::array<std::uint16_t, N> words{};
  const auto bytes = data.first<2 * N>();
  for (std::size_t i = 0; i < N; ++i) words[i] = LoadLe16(bytes, 2 * i);
  return words;
}

}  // namespace

Answer<EvaluationRecord> ReadEvaluationRecord(std::uint16_t argument) {
  // A shorter reply would show a record the sensor never sent, its end zeros.
  const auto reply = Ask(ORD_RAW, argument, {}, RAW_SIZE);
  if (!reply) return FailureOf<EvaluationRecord>(reply, FailureText());
  return {DecodeEvaluationRecord(reply.value.data.first<RAW_SIZE>()), LineFailure::None,
          std::string(kTextRecordOk)};
}

Answer<VideoBuffer> ReadData(std::uint16_t which) {
  // A reply shorter than the buffer would leave the rest of it zeros: a
  // signal or spectrum the sensor never sent.
  const auto reply = Ask(ORD_DATA, which, {}, sizeof(VideoBuffer));
  if (!reply) return FailureOf<VideoBuffer>(reply, FailureText());
  return {ReplyWords<VIDEO_SAMPLES>(reply.value.data), LineFailure::None, std::string(kTextDataOk)};
}

std::uint16_t StoredSpectrumSlot(std::uint16_t index, std::uint16_t set) {
  if (index > kIndexCap) index = kIndexCap;
  return static_cast<std::uint16_t>(set == 0 ? index : index + kSlotsPerSet);
}

Answer<StoredSpectrum> ReadStoredSpectrum(std::uint16_t slot) {
  const auto reply = Ask(ORD_SPECTRA, slot);
  if (!reply) return FailureOf<StoredSpectrum>(reply, FailureText());
  return {ReplyWords<SPECTRUM_LINES>(reply.value.data), LineFailure::None,
          std::string(kTextDataOk)};
}

std::optional<EvaluationRecord> TakeSentRecord(FrameStream& stream) {
  std::array<std::uint8_t, FRAME_BUFFER_SIZE> bytes{};
  stream.Append(std::span(bytes).first(TakeUnsolicitedBytes(bytes)));
  FrameHeader header{};
  std::array<std::uint8_t, RAW_SIZE> data{};
  while (stream.Next(header, data)) {
    if (header.order == ORD_RAW && header.length > 0) return DecodeEvaluationRecord(data);
  }
  return std::nullopt;
}
