#include "files/parameter_file.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "files/ini_value.h"
#include "model/parameter_model.h"
#include "model/parameter_names.h"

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

// What a whole file adds: the words a plain one leaves out, and its source.
constexpr std::string_view kSourceSection = "SOURCE";
constexpr std::array<std::uint16_t ParameterSet::*, 2> kWholeOnlyWords = {
    &ParameterSet::Aux_Flag, &ParameterSet::Structure_Group};
constexpr std::array<TeachWord, 2> kWholeOnlyColumns = {VLEN, GROUP};

std::string_view WordName(std::uint16_t ParameterSet::*word) {
  return NameOfParaWord(ParaWordIndex(word)).name;
}
std::string_view ColumnName(TeachWord word) {
  return NameOfTeachColumn(word).column;
}

void PutSet(const IniText& store, std::string_view section, const ParameterSet& set,
            ParaFileForm form) {
  for (const ParaKey& k : kParaKeys) Ini_PutInt(store, section, k.key, set.*k.word);
  if (form == ParaFileForm::Plain) return;
  for (const auto word : kWholeOnlyWords) Ini_PutInt(store, section, WordName(word), set.*word);
}

void PutRow(const IniText& store, const std::string& section, const TeachRow& row,
            ParaFileForm form) {
  for (const TeachKey& k : kTeachKeys) Ini_PutInt(store, section, k.key, row[k.word]);
  if (form == ParaFileForm::Plain) return;
  for (const TeachWord w : kWholeOnlyColumns) Ini_PutInt(store, section, ColumnName(w), row[w]);
}

void PutTable(const IniText& store, int set, const TeachTable& table, std::size_t rows,
              ParaFileForm form) {
  for (std::size_t r = 0; r < rows; ++r) PutRow(store, TeachSection(set, r), table[r], form);
}

void PutSource(const IniText& store, const ParameterSource& source) {
  Ini_PutString(store, kSourceSection, "Serial", source.serial);
  Ini_PutString(store, kSourceSection, "Family", source.family);
  const std::optional<ParameterMemory> memory =
      source.memory == ParameterMemory::File ? source.filedFrom : source.memory;
  Ini_PutString(store, kSourceSection, "Memory", memory ? ParameterMemoryName(*memory) : "");
  Ini_PutString(store, kSourceSection, "Time",
                source.time == std::chrono::system_clock::time_point{}
                    ? std::string()
                    : ParameterTimeText(source.time));
}

constexpr std::string_view kKeyMissing = "key missing";

// What a value looks like in a log line: escaped, and cut where it is long.
constexpr std::size_t kShownValueLength = 40;
std::string ShownValue(std::string_view text) {
  if (text.empty()) return "\"\"";
  std::string shown = IniEscape(text.substr(0, kShownValueLength));
  if (text.size() > kShownValueLength) shown += "...";
  return shown;
}

// Fills word from the key when it holds a whole number within limits; a
// missing key or any other value is the refusal.
std::optional<ParaFileRefusal> GetWord(const IniText& store, std::string_view section,
                                       std::string_view key, WordLimits limits,
                                       std::uint16_t& word) {
  std::string text;
  // A key written with nothing after "=" is there, with an empty value.
  if (Ini_GetStringIntoBuffer(store, section, key, &text, std::string::npos) <= 0 &&
      Ini_ItemWithoutValue(store, section, key) <= 0) {
    return ParaFileRefusal{std::string(section), std::string(key), {}, std::string(kKeyMissing)};
  }
  std::int32_t value = 0;
  if (IniParseInt(text, &value) == IniIntParse::kInteger && value >= limits.lo &&
      value <= limits.hi) {
    word = static_cast<std::uint16_t>(value);
    return {};
  }
  return ParaFileRefusal{
      std::string(section), std::string(key), ShownValue(text),
      "not a whole number from " + std::to_string(limits.lo) + " to " + std::to_string(limits.hi)};
}

std::optional<ParaFileRefusal> MissingSection(const IniText& store, const std::string& section) {
  if (Ini_SectionExists(store, section) > 0) return {};
  return ParaFileRefusal{section, {}, {}, "section missing"};
}

std::optional<ParaFileRefusal> GetSet(const IniText& store, const std::string& section,
                                      ParameterSet& set) {
  if (auto missing = MissingSection(store, section)) return missing;
  for (const ParaKey& k : kParaKeys) {
    if (auto refused = GetWord(store, section, k.key, LimitsOf(k.word), set.*k.word)) {
      return refused;
    }
  }
  return {};
}

std::optional<ParaFileRefusal> GetRow(const IniText& store, const std::string& section,
                                      TeachRow& row, ParaFileForm form) {
  if (auto missing = MissingSection(store, section)) return missing;
  for (const TeachKey& k : kTeachKeys) {
    if (auto refused = GetWord(store, section, k.key, {0, 0xFFFF}, row[k.word])) return refused;
  }
  if (form == ParaFileForm::Plain) return {};
  for (const TeachWord w : kWholeOnlyColumns) {
    if (auto refused = GetWord(store, section, ColumnName(w), {0, 0xFFFF}, row[w])) {
      return refused;
    }
  }
  return {};
}

std::optional<ParaFileRefusal> GetTable(const IniText& store, int set, TeachTable& table,
                                        ParaFileForm form) {
  const std::size_t rows = form == ParaFileForm::Whole ? TTABLE_ROWS : TTABLE_USED_ROWS;
  for (std::size_t r = 0; r < rows; ++r) {
    if (auto refused = GetRow(store, TeachSection(set, r), table[r], form)) return refused;
  }
  return {};
}

std::optional<ParaFileRefusal> GetWholeOnlyWords(const IniText& store, const std::string& section,
                                                 ParameterSet& set) {
  for (const auto word : kWholeOnlyWords) {
    if (auto refused = GetWord(store, section, WordName(word), {0, 0xFFFF}, set.*word)) {
      return refused;
    }
  }
  return {};
}

std::string SourceValue(const IniText& store, std::string_view key) {
  std::string text;
  Ini_GetStringIntoBuffer(store, kSourceSection, key, &text, std::string::npos);
  return text;
}

// The SOURCE section of a whole file into source.
std::optional<ParaFileRefusal> GetSource(const IniText& store, ParameterSource& source) {
  source.serial = SourceValue(store, "Serial");
  source.family = SourceValue(store, "Family");
  source.filedFrom.reset();
  source.time = {};
  if (const std::string memory = SourceValue(store, "Memory"); !memory.empty()) {
    source.filedFrom = ParameterMemoryNamed(memory);
    if (!source.filedFrom || *source.filedFrom == ParameterMemory::File) {
      return ParaFileRefusal{std::string(kSourceSection), "Memory", ShownValue(memory),
                             "not RAM or EEPROM"};
    }
  }
  if (const std::string time = SourceValue(store, "Time"); !time.empty()) {
    const auto parsed = ParameterTimeFromText(time);
    if (!parsed) {
      return ParaFileRefusal{std::string(kSourceSection), "Time", ShownValue(time),
                             "not a time of the form 2027-01-03T11:36:46Z"};
    }
    source.time = *parsed;
  }
  return {};
}

// The system's reason for a failed read; the store's own failures are its.
std::string ReadFailure(int result) {
  if (result == kIniOutOfMemory) return "out of memory";
  if (result <= kIniBadArgument) return "the store refused it";
  return std::strerror(-result);
}

// Whether the store holds any section of a parameter file at all.
bool HasParaSection(const IniText& store) {
  if (Ini_SectionExists(store, "PSET0") > 0 || Ini_SectionExists(store, "PSET1") > 0) return true;
  for (int set = 0; set < 2; ++set) {
    for (std::size_t r = 0; r < TTABLE_USED_ROWS; ++r) {
      if (Ini_SectionExists(store, TeachSection(set, r)) > 0) return true;
    }
  }
  return false;
}

}  // namespace

void PutParaTags(const IniText& store, const SensorParameters& value, ParaFileForm form) {
  PutSet(store, "PSET0", value.set(0), form);
  PutSet(store, "PSET1", value.set(1), form);
  const std::size_t rows = form == ParaFileForm::Whole ? TTABLE_ROWS : TTABLE_USED_ROWS;
  PutTable(store, 0, value.table(0), rows, form);
  PutTable(store, 1, value.table(1), rows, form);
  if (form == ParaFileForm::Whole) PutSource(store, value.source);
}

void PutIniParaTags(const IniText& store) {
  PutParaTags(store, WorkingParameters());
}

int WriteParaFile(const std::string& path, const SensorParameters& value, ParaFileForm form) {
  IniText store = Ini_New(0);
  if (!store) return -1;
  PutParaTags(store, value, form);
  return Ini_WriteToFile(store, path);
}

int WriteParaToIniFile(const std::string& path) {
  return WriteParaFile(path, WorkingParameters());
}

std::optional<ParaFileRefusal> ReadParaFile(const std::string& path, SensorParameters& content) {
  IniText store = Ini_New(0);
  if (!store) return ParaFileRefusal{{}, {}, {}, "out of memory"};
  if (const int result = Ini_ReadFromFile(store, path); result < 0) {
    return ParaFileRefusal{{}, {}, {}, "cannot be read (" + ReadFailure(result) + ")"};
  }
  return ReadParaStore(store, path, content);
}

std::optional<ParaFileRefusal> ReadParaStore(const IniText& store, const std::string& path,
                                             SensorParameters& content) {
  if (!HasParaSection(store)) {
    return ParaFileRefusal{
        {}, {}, {}, "not a parameter file (no section PSET0, PSET1 or TEACH-VECTOR-SET...)"};
  }
  const ParaFileForm form =
      Ini_SectionExists(store, kSourceSection) > 0 ? ParaFileForm::Whole : ParaFileForm::Plain;
  for (std::uint16_t set = 0; set < 2; ++set) {
    const std::string section = "PSET" + std::to_string(set);
    if (auto refused = GetSet(store, section, content.set(set))) return refused;
    if (form == ParaFileForm::Whole) {
      if (auto refused = GetWholeOnlyWords(store, section, content.set(set))) return refused;
    }
  }
  if (auto refused = GetTable(store, 0, content.table(0), form)) return refused;
  if (auto refused = GetTable(store, 1, content.table(1), form)) return refused;
  ParameterSource source;
  if (form == ParaFileForm::Whole) {
    if (auto refused = GetSource(store, source)) return refused;
  }
  source.memory = ParameterMemory::File;
  source.path = path;
  source.fileWordsOnly = form == ParaFileForm::Plain;
  content.source = std::move(source);
  return {};
}

std::string ParaFileRefusalText(const std::string& path, const ParaFileRefusal& refusal) {
  std::string text = "Parameter file \"" + path + "\" refused: ";
  if (!refusal.section.empty()) text += "[" + refusal.section + "] ";
  if (!refusal.key.empty()) {
    text += refusal.key;
    if (refusal.reason != kKeyMissing) text += " = " + refusal.value;
    text += ": ";
  }
  return text + refusal.reason;
}

std::optional<ParaFileRefusal> ReadParaFromIniFile(const std::string& path) {
  // Read into a copy first: a file refused anywhere changes nothing. Rows
  // 21..30 are not in a plain file and keep their values.
  SensorParameters content = WorkingParameters();
  if (auto refused = ReadParaFile(path, content)) return refused;
  TakeParameters(content);
  return {};
}
