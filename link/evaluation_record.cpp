/*
 * Builds an EvaluationRecord from the reply bytes by loading each word at its fixed offset, the
 * arrays through LoadWords, and returns it without touching raw.
 */
#include "link/evaluation_record.h"

#include "common/little_endian.h"

EvaluationRecord raw{};

namespace {

template <std::size_t N, typename Word>
void LoadWords(std::span<const std::uint8_t, RAW_SIZE> bytes, std::size_t at,
               std::array<Word, N>& words) {
  // Each word takes two bytes, so results[4] comes from byte 34. The cast gives signed arrays
  // their sign: 0xFFFF becomes -1.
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
