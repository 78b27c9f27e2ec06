#pragma once
// The evaluation record: what the sensor reports about the spectrum it sees
// now, as the 90 data bytes of the reply to ORD_RAW, little-endian words.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::size_t RAW_SIZE = 90;
// The matched vector index of a record in which no teach vector matched.
inline constexpr std::uint16_t NO_VECTOR_MATCHED = 255;
// Spectrum positions the record carries; "Fir-Filter-Npoint" says how many count.
inline constexpr std::size_t RAW_SPECTRUM_POSITIONS = 8;
inline constexpr std::size_t RAW_RESULT_VALUES = 5;

struct EvaluationRecord {
  std::uint16_t level;       // 0: a sensor value the recorder writes
  std::uint16_t hitVector;   // 2: matched teach vector from 0 (row 1), NO_VECTOR_MATCHED
  std::uint16_t freq;        // 4: FREQ, tenths of a spectrum line
  std::uint16_t ampl;        // 6: AMPL
  std::uint16_t area;        // 8: AREA
  std::uint16_t vlen;        // 10: VLEN
  std::uint16_t group;       // 12: structure group of the result
  std::uint16_t reserved14;  // 14
  std::int16_t result;       // 16: a further result value
  std::uint16_t outState;    // 18: bits 0 and 1: the two outputs
  std::uint16_t power;       // 20: LED power now
  std::uint16_t expt;        // 22: EXPT, exposure time in microseconds
  std::uint16_t reserved24;  // 24
  std::array<std::int16_t, RAW_RESULT_VALUES> results;         // 26: five result values
  std::array<std::uint16_t, 3> reserved36;                     // 36
  std::array<std::int16_t, RAW_SPECTRUM_POSITIONS> positions;  // 42: spectrum positions
  std::array<std::uint16_t, 16> reserved58;                    // 58
};
static_assert(sizeof(EvaluationRecord) == RAW_SIZE, "the evaluation record is 90 bytes");
static_assert(offsetof(EvaluationRecord, hitVector) == 2);
static_assert(offsetof(EvaluationRecord, freq) == 4);
static_assert(offsetof(EvaluationRecord, ampl) == 6);
static_assert(offsetof(EvaluationRecord, area) == 8);
static_assert(offsetof(EvaluationRecord, vlen) == 10);
static_assert(offsetof(EvaluationRecord, group) == 12);
static_assert(offsetof(EvaluationRecord, result) == 16);
static_assert(offsetof(EvaluationRecord, outState) == 18);
static_assert(offsetof(EvaluationRecord, power) == 20);
static_assert(offsetof(EvaluationRecord, expt) == 22);
static_assert(offsetof(EvaluationRecord, results) == 26);
static_assert(offsetof(EvaluationRecord, positions) == 42);
static_assert(offsetof(EvaluationRecord, reserved58) == 58);

// The last evaluation record received.
extern EvaluationRecord raw;

// The record from its 90 wire bytes, word by word.
EvaluationRecord DecodeEvaluationRecord(std::span<const std::uint8_t, RAW_SIZE> bytes);
