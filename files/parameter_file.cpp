#include "files/parameter_file.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/parameter_model.h"

namespace {

struct ParaKey {
  std::string_view key;
  std::uint16_t ParameterSet::*word;
};

// File order. Exposure-Time comes twice: the second put replaces the first in
// place, so the file holds it once, in second place; the reader looks it up
// twice and both lookups find that first item.
constexpr std::array<ParaKey, 21> kParaKeys = {{
    {"Power", &ParameterSet::Power},
    {"Exposure-Time", &ParameterSet::Exposure_Time},
    {"Exposure-Mode", &ParameterSet::Exposure_Mode},
    {"Dig-Out-Mode", &ParameterSet::Dig_Out_Mode},
    {"Eval-Mode", &ParameterSet::Eval_Mode},
    {"Calc-Mode", &ParameterSet::Calc_Mode},
    {"Video-Mode", &ParameterSet::Video_Mode},
    {"Corr-Mode", &ParameterSet::Corr_Mode},
    {"Corr-Threshold", &ParameterSet::Corr_Threshold},
    {"Max-Vector-No", &ParameterSet::Max_Vector_No},
    {"Average", &ParameterSet::Average},
    {"Ext.Trigger-Mode", &ParameterSet::Ext_Trigger_Mode},
    {"Spectra Eval-Beg", &ParameterSet::Spectra_Eval_Beg},
    {"Spectra Eval-End", &ParameterSet::Spectra_Eval_End},
    {"Spectra Area-Split", &ParameterSet::Spectra_Area_Split},
    {"Fir-Filter-Type", &ParameterSet::Fir_Filter_Type},
    {"Fir-Filter-Npoint", &ParameterSet::Fir_Filter_Npoint},
    {"RS-232-Mode", &ParameterSet::RS_232_Mode},
    {"RS-232-Baudrate", &ParameterSet::RS_232_Baudrate},
    {"Exposure-Time", &ParameterSet::Exposure_Time},
    {"Hold-Time [ms]", &ParameterSet::Hold_Time},
}};
// Aux-Flag and Structure-Group are not in the file.

struct TeachKey {
  std::string_view key;
  TeachWord word;
};

// VLEN and GROUP are not in the file. Keys are matched without regard to
// letter case, so "Exposure Time tolerance" finds the last one as well.
constexpr std::array<TeachKey, 6> kTeachKeys = {{
    {"Frequency at max. Amplitude", FREQ},
    {"Amplitude", AMPL},
    {"Area1/(Area1+Area2)", AREA},
    {"Exposure Time", EXPT},
    {"Tolerance", TOL},
    {"Exposure Time Tolerance", EXPT_TOL},
}};

std::string TeachSection(int set, std::size_t row) {
  return "TEACH-VECTOR-SET" + std::to_string(set) + " " + std::to_string(row);
}

void PutSet(const IniText& store, std::string_view section, const ParameterSet& set) {
  for (const ParaKey& k : kParaKeys) Ini_PutInt(store, section, k.key, set.*k.word);
}

void PutTable(const IniText& store, int set, const TeachTable& table) {
  for (std::size_t r = 0; r < TTABLE_USED_ROWS; ++r) {
    const std::string section = TeachSection(set, r);
    for (const TeachKey& k : kTeachKeys) Ini_PutInt(store, section, k.key, table[r][k.word]);
  }
}

// A word takes the low 16 bits of a decimal integer (70000 gives 4464, -1
// gives 65535); a missing, blank or non-numeric value leaves it as it was.
void GetWord(const IniText& store, std::string_view section, std::string_view key,
             std::uint16_t& word) {
  std::int32_t value = 0;
  if (Ini_GetInt(store, section, key, &value) > 0) word = static_cast<std::uint16_t>(value);
}

void GetSet(const IniText& store, std::string_view section, ParameterSet& set) {
  for (const ParaKey& k : kParaKeys) GetWord(store, section, k.key, set.*k.word);
}

void GetTable(const IniText& store, int set, TeachTable& table) {
  for (std::size_t r = 0; r < TTABLE_USED_ROWS; ++r) {
    const std::string section = TeachSection(set, r);
    for (const TeachKey& k : kTeachKeys) GetWord(store, section, k.key, table[r][k.word]);
  }
}

}  // namespace

void PutIniParaTags(const IniText& store) {
  PutSet(store, "PSET0", pset0);
  PutSet(store, "PSET1", pset1);
  PutTable(store, 0, ttable0);
  PutTable(store, 1, ttable1);
}

int WriteParaToIniFile(const std::string& path) {
  IniText store = Ini_New(0);
  if (!store) return -1;
  PutIniParaTags(store);
  return Ini_WriteToFile(store, path);
}

int ReadParaFromIniFile(const std::string& path) {
  IniText store = Ini_New(0);
  if (!store) return -1;
  // An unreadable file leaves the store empty: every lookup below then finds
  // nothing and the records stay as they were.
  const int result = Ini_ReadFromFile(store, path);
  GetSet(store, "PSET0", pset0);
  GetSet(store, "PSET1", pset1);
  GetTable(store, 0, ttable0);
  GetTable(store, 1, ttable1);
  return result;
}
