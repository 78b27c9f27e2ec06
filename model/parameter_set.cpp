/*
 * Supplies the defaults, the wire conversion and the range rules of a parameter set. Both
 * conversions walk kParaWords, so that table alone fixes the byte order of the words. LimitsOf
 * only reports bounds, while NormaliseParameterSet changes the set, and the two differ:
 * Max_Vector_No 0 lies within the limits but is normalised to 1.
 */
#include "model/parameter_set.h"

#include "common/little_endian.h"
#include "model/captions.h"
#include "model/teach_table.h"

namespace {

struct WordLimitEntry {
  std::uint16_t ParameterSet::*word;
  WordLimits limits;
};

// Highest index of a table: 14 captions give 13. A count of 0 would wrap to 65535.
constexpr std::uint16_t Last(std::size_t count) {
  return static_cast<std::uint16_t>(count - 1);
}

// The caption-based limits follow the table sizes; NormaliseParameterSet has its own literals, so
// a new caption needs a change there too.
constexpr std::array<WordLimitEntry, 11> kWordLimits = {{
    {&ParameterSet::Exposure_Mode, {0, EXPOSURE_DYN_EXPOSE}},
    {&ParameterSet::Dig_Out_Mode, {0, DIGOUT_BINARY}},
    {&ParameterSet::Eval_Mode, {0, Last(szEvalMode.size())}},
    {&ParameterSet::Calc_Mode, {0, Last(szCalcMode.size())}},
    {&ParameterSet::Video_Mode, {0, 1}},
    {&ParameterSet::Corr_Mode, {0, 1}},
    {&ParameterSet::Max_Vector_No, {0, static_cast<std::uint16_t>(TTABLE_USED_ROWS)}},
    {&ParameterSet::Ext_Trigger_Mode, {0, TRIGGER_SELECTS_SET}},
    {&ParameterSet::Fir_Filter_Type, {0, 7}},
    {&ParameterSet::RS_232_Mode, {0, 4}},
    {&ParameterSet::RS_232_Baudrate, {0, 4}},
}};

}  // namespace

// Words not named here stay 0, among them Hold_Time, which normalisation raises to 100.
ParameterSet DefaultParameterSet() {
  ParameterSet set{};
  set.Exposure_Time = 1;
  set.Dig_Out_Mode = DIGOUT_DIRECT_HI;
  set.Eval_Mode = 1;
  set.Calc_Mode = 3;
  set.Average = 1;
  set.RS_232_Baudrate = 4;
  set.Aux_Flag = 1;
  return set;
}

WordLimits LimitsOf(std::uint16_t ParameterSet::*word) {
  for (const WordLimitEntry& entry : kWordLimits) {
    if (entry.word == word) return entry.limits;
  }
  return {0, 0xFFFF};
}

// Word i fills bytes 2i and 2i + 1, low byte first: Power 1000 (0x03E8) becomes E8 03.
std::array<std::uint8_t, PSET_SIZE> ToWire(const ParameterSet& set) {
  std::array<std::uint8_t, PSET_SIZE> bytes{};
  for (std::size_t i = 0; i < PSET_WORDS; ++i) StoreLe16(bytes, 2 * i, set.*kParaWords[i]);
  return bytes;
}

ParameterSet FromWire(std::span<const std::uint8_t, PSET_SIZE> bytes) {
  ParameterSet set{};
  for (std::size_t i = 0; i < PSET_WORDS; ++i) set.*kParaWords[i] = LoadLe16(bytes, 2 * i);
  return set;
}

void NormaliseParameterSet(ParameterSet& p) {
  // Word by word in a fixed order; each rule looks at its own word only.
  if (p.Dig_Out_Mode > 2) p.Dig_Out_Mode = DIGOUT_BINARY;
  if (p.Exposure_Mode > 2) p.Exposure_Mode = 0;
  if (p.Eval_Mode > 2) p.Eval_Mode = 1;
  if (p.Calc_Mode > 13) p.Calc_Mode = 13;
  if (p.Video_Mode > 1) p.Video_Mode = 0;
  if (p.Corr_Mode > 1) p.Corr_Mode = 0;
  if (p.Corr_Threshold > 100) p.Corr_Threshold = 90;  // deliberately 90, not 100
  if (p.Ext_Trigger_Mode > 3) p.Ext_Trigger_Mode = 0;
  if (p.Average > 256) p.Average = 256;
  // The cap is the table's full 31 rows, not the 21 in use: 40 becomes 31, and 25 stays.
  if (p.Max_Vector_No > 31) p.Max_Vector_No = 31;
  if (p.Max_Vector_No == 0) p.Max_Vector_No = 1;
  if (p.Spectra_Eval_End > 1270) p.Spectra_Eval_End = 1270;
  if (p.Spectra_Area_Split == 0) p.Spectra_Area_Split = 1;
  if (p.Spectra_Area_Split > 1260) p.Spectra_Area_Split = 1260;
  if (p.RS_232_Mode > 4) p.RS_232_Mode = 0;
  if (p.RS_232_Baudrate > 4) p.RS_232_Baudrate = 4;
  if (p.Hold_Time > 1000) p.Hold_Time = 1000;
  if (p.Hold_Time < 100) p.Hold_Time = 100;
  if (p.Power > 1000) p.Power = 1000;
  if (p.Aux_Flag > 1) p.Aux_Flag = 1;
  if (p.Structure_Group > 1) p.Structure_Group = 0;
}
