/*
 * Writes the records as wire bytes, reads parameter sets and teach tables back, and supplies their
 * start values. The fields go out one after another in the order of the calls, so that order is
 * the wire format: moving or dropping one call shifts what follows it.
 */
#include "sim/records.h"

namespace sim {
namespace {

template <std::size_t N>
void PutWords(Bytes& out, const std::array<std::uint16_t, N>& words) {
  for (std::uint16_t w : words) {
    PutU16(out, w);
  }
}

template <std::size_t N>
void GetWords(std::span<const std::uint8_t> in, std::size_t at, std::array<std::uint16_t, N>& w) {
  for (std::size_t i = 0; i < N; ++i) {
    // The caller must make sure that 2 * N bytes follow at; FromBytes does so with its size check.
    w[i] = GetU16(in, at + 2 * i);
  }
}

template <std::size_t N>
void PutSigned(Bytes& out, const std::array<std::int16_t, N>& words) {
  for (std::int16_t w : words) {
    // The cast keeps the bit pattern: a distance of -1 goes out as 0xFFFF.
    PutU16(out, static_cast<std::uint16_t>(w));
  }
}

}  // namespace

ParamSet DefaultParamSet() {
  ParamSet set;
  set.words[kExposureTime] = 1;
  set.words[kDigOutMode] = 1;
  set.words[kEvalMode] = 1;
  set.words[kCalcMode] = 3;
  set.words[kAverage] = 1;
  // An index into the rates of BaudRate, not a rate: 4 is 115200.
  set.words[kRs232Baudrate] = 4;
  set.words[kAuxFlag] = 1;
  return set;
}

TeachTable DefaultTeachTable() {
  TeachTable table;
  // Only the 21 teach vectors get start values; the 10 rows after them stay zero.
  for (std::size_t r = 0; r < kMaxVect; ++r) {
    table.rows[r].words = {32, 64, 100, 100, 10, 4, 2, 0};
  }
  return table;
}

Bytes ToBytes(const ParamSet& set) {
  Bytes out;
  PutWords(out, set.words);
  return out;
}

Bytes ToBytes(const TeachRow& row) {
  Bytes out;
  PutWords(out, row.words);
  return out;
}

Bytes ToBytes(const TeachTable& table) {
  Bytes out;
  for (const TeachRow& row : table.rows) {
    PutWords(out, row.words);
  }
  return out;
}

bool FromBytes(std::span<const std::uint8_t> bytes, ParamSet& set) {
  if (bytes.size() != kParamSetBytes) {
    return false;
  }
  GetWords(bytes, 0, set.words);
  return true;
}

bool FromBytes(std::span<const std::uint8_t> bytes, TeachTable& table) {
  if (bytes.size() != kTeachTableBytes) {
    return false;
  }
  for (std::size_t r = 0; r < kTeachRows; ++r) {
    // Row 2 starts at byte 32; the last row, 30, starts at 480 and ends at 496, the size checked
    // above.
    GetWords(bytes, r * kTeachRowBytes, table.rows[r].words);
  }
  return true;
}

Bytes ToBytes(const HardwareRecord& hw) {
  Bytes out;
  PutU32(out, hw.identification);
  PutU32(out, hw.board);
  PutU16(out, static_cast<std::uint16_t>(hw.serial));
  PutU16(out, static_cast<std::uint16_t>(hw.firmware));
  PutU16(out, hw.revision);
  PutU16(out, static_cast<std::uint16_t>(hw.pixels));
  PutU32(out, hw.clock_hz);
  PutU16(out, hw.adc_max);
  out.insert(out.end(), hw.reserved.begin(), hw.reserved.end());
  return out;
}

Bytes ToBytes(const EvaluationRecord& rec) {
  Bytes out;
  // These 13 words fill bytes 0 to 25. The distances follow up to 35, unused36 up to 41, the
  // positions up to 57 and unused58 up to 89. The unused fields must be sent as well, or the
  // positions would move and the record would fall short of 90 bytes.
  for (std::uint16_t w : {rec.frame_counter, rec.hit, rec.freq, rec.ampl, rec.area, rec.vlen,
                          rec.group, rec.unused14, static_cast<std::uint16_t>(rec.distance),
                          rec.outputs, rec.power, rec.expt_us, rec.unused24}) {
    PutU16(out, w);
  }
  PutSigned(out, rec.distances);
  out.insert(out.end(), rec.unused36.begin(), rec.unused36.end());
  PutSigned(out, rec.positions);
  out.insert(out.end(), rec.unused58.begin(), rec.unused58.end());
  return out;
}

}  // namespace sim
