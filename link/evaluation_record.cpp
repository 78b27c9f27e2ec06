#include "link/evaluation_record.h"

#include "common/little_endian.h"
#include "link/connection.h"
#include "link/line_state.h"
#include "link/request.h"
#include "link/status_text.h"

EvaluationRecord raw{};

namespace {

constexpr std::string_view kTextOk = "Transmission successful - Line Ok!";

template <std::size_t N, typename Word>
void LoadWords(std::span<const std::uint8_t, RAW_SIZE> bytes, std::size_t at,
               std::array<Word, N>& words) {
  for (std::size_t i = 0; i < N; ++i) words[i] = static_cast<Word>(LoadLe16(bytes, at + 2 * i));
}

}  // namespace

EvaluationRecord DecodeEvaluationRecord(std::span<const std::uint8_t, RAW_SIZE> bytes) {
  EvaluationRecord r{};
  r.level = LoadLe16(bytes, 0);
  r.hitVector = LoadLe16(bytes, 2);
  r.freq = LoadLe16(bytes, 4);
  r.ampl = LoadLe16(bytes, 6);
  r.area = LoadLe16(bytes, 8);
  r.vlen = LoadLe16(bytes, 10);
  r.group = LoadLe16(bytes, 12);
  r.reserved14 = LoadLe16(bytes, 14);
  r.result = static_cast<std::int16_t>(LoadLe16(bytes, 16));
  r.outState = LoadLe16(bytes, 18);
  r.power = LoadLe16(bytes, 20);
  r.expt = LoadLe16(bytes, 22);
  r.reserved24 = LoadLe16(bytes, 24);
  LoadWords(bytes, 26, r.results);
  LoadWords(bytes, 36, r.reserved36);
  LoadWords(bytes, 42, r.positions);
  LoadWords(bytes, 58, r.reserved58);
  return r;
}

int GetRAW(std::uint16_t argument) {
  // A shorter reply would show a record the sensor never sent, its end zeros.
  if (RequestRecord(ORD_RAW, argument, RAW_SIZE) != 1) {
    szStatus = TransportText("TCP-Server-error!", "Timeout RS232-Line!");
    return -1;
  }
  szStatus = kTextOk;
  raw = DecodeEvaluationRecord(ReplyData<RAW_SIZE>());
  return 1;
}
