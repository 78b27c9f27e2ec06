#pragma once
// The sensor's fixed-layout records and their start values: parameter set,
// teach table, hardware record and evaluation record. Each converts to and from
// its wire bytes explicitly (little-endian), so host layout never matters.

#include <array>
#include <cstdint>
#include <span>

#include "sim/frames.h"

namespace sim {

// Word indices of a parameter set.
enum ParamWord : std::size_t {
  kPower = 0,
  kExposureTime = 1,
  kExposureMode = 2,
  kDigOutMode = 3,
  kEvalMode = 4,
  kCalcMode = 5,
  kVideoMode = 6,
  kCorrMode = 7,
  kCorrThreshold = 8,
  kMaxVectorNo = 9,
  kExtTriggerMode = 10,
  kEvalBeg = 11,
  kEvalEnd = 12,
  kAreaSplit = 13,
  kAverage = 14,
  kFirFilterType = 15,
  kFirFilterNpoint = 16,
  kRs232Mode = 17,
  kRs232Baudrate = 18,
  kHoldTime = 19,
  kAuxFlag = 20,
  kStructureGroup = 21,
};

inline constexpr std::size_t kParamWords = 22;
inline constexpr std::size_t kParamSetBytes = 44;
inline constexpr std::size_t kTeachRows = 31;
inline constexpr std::size_t kTeachRowBytes = 16;
inline constexpr std::size_t kTeachTableBytes = 496;
inline constexpr std::size_t kMaxVect = 21;  // teach vectors per set

struct ParamSet {
  std::array<std::uint16_t, kParamWords> words{};
};
static_assert(sizeof(ParamSet) == kParamSetBytes);

// Word indices of a teach row.
enum TeachWord : std::size_t {
  kFreq = 0,
  kAmpl = 1,
  kArea = 2,
  kVlen = 3,
  kExpt = 4,
  kTol = 5,
  kExptTol = 6,
  kGroup = 7,
};

struct TeachRow {
  std::array<std::uint16_t, 8> words{};
};
static_assert(sizeof(TeachRow) == kTeachRowBytes);

struct TeachTable {
  std::array<TeachRow, kTeachRows> rows{};
};
static_assert(sizeof(TeachTable) == kTeachTableBytes);

ParamSet DefaultParamSet();
TeachTable DefaultTeachTable();

Bytes ToBytes(const ParamSet& set);
Bytes ToBytes(const TeachRow& row);
Bytes ToBytes(const TeachTable& table);
// False (and the record untouched) when the byte count is not the record's size.
bool FromBytes(std::span<const std::uint8_t> bytes, ParamSet& set);
bool FromBytes(std::span<const std::uint8_t> bytes, TeachTable& table);

// The hardware record; identification 613571 marks the board numbers below as ours.
struct HardwareRecord {
  std::uint32_t identification = 0;
  std::uint32_t board = 0;
  std::int16_t serial = 0;
  std::int16_t firmware = 0;
  std::uint16_t revision = 0;
  std::int16_t pixels = 0;
  std::uint32_t clock_hz = 0;
  std::uint16_t adc_max = 0;
  std::array<std::uint8_t, 6> reserved{};
};
static_assert(sizeof(HardwareRecord) == 28);
Bytes ToBytes(const HardwareRecord& hw);

// The evaluation record sent with order 8.
struct EvaluationRecord {
  std::uint16_t frame_counter = 0;
  std::uint16_t hit = 255;  // matching teach vector from 0; 255 = none
  std::uint16_t freq = 0;
  std::uint16_t ampl = 0;
  std::uint16_t area = 0;
  std::uint16_t vlen = 0;
  std::uint16_t group = 0;
  std::uint16_t unused14 = 0;
  std::int16_t distance = -1;  // distance to the matching vector
  std::uint16_t outputs = 0;
  std::uint16_t power = 0;
  std::uint16_t expt_us = 0;
  std::uint16_t unused24 = 0;
  std::array<std::int16_t, 5> distances{};  // to teach vectors 1 to 5
  std::array<std::uint8_t, 6> unused36{};
  std::array<std::int16_t, 8> positions{};  // spectrum lines of the highest levels
  std::array<std::uint8_t, 32> unused58{};
};
static_assert(sizeof(EvaluationRecord) == 90);
Bytes ToBytes(const EvaluationRecord& rec);

}  // namespace sim
