/*
 * Turns word numbers and raw values into the text operators read. Names come from tables indexed
 * by word number. For a value, ParaWordText compares the word number with the positions of members
 * in kParaWords and hands the value to a list, a scaling or the filter formatter. A value without
 * a known meaning comes out as the plain number, so odd input still gives readable text.
 */
#include "model/parameter_names.h"

#include <array>
#include <cstdio>
#include <span>

#include "model/captions.h"

namespace {

// The position is the word number, so the order must stay that of kParaWords; a swapped pair would
// label each value with the other word's name.
constexpr std::array<ParaWordName, PSET_WORDS> kParaWordNames = {{
    {"Power", true},
    {"Exposure-Time", true},
    {"Exposure-Mode", true},
    {"Dig-Out-Mode", true},
    {"Eval-Mode", true},
    {"Calc-Mode", true},
    {"Video-Mode", true},
    {"Corr-Mode", true},
    {"Corr-Threshold", true},
    {"Max-Vector-No", true},
    {"Ext.Trigger-Mode", true},
    {"Spectra Eval-Beg", true},
    {"Spectra Eval-End", true},
    {"Spectra Area-Split", true},
    {"Average", true},
    {"Fir-Filter-Type", true},
    {"Fir-Filter-Npoint", true},
    {"RS-232-Mode", true},
    {"RS-232-Baudrate", true},
    {"Hold-Time [ms]", true},
    {"Aux-Flag", false},
    {"Structure-Group", false},
}};

// Indexed by the same word numbers that address a teach row's cells, so entries must keep the
// row's word order.
constexpr std::array<TeachColumnName, TROW_WORDS> kTeachColumns = {{
    {"FREQ", "Frequency at max. Amplitude"},
    {"AMPL", "Amplitude"},
    {"AREA", "Area1/(Area1+Area2)"},
    {"VLEN", ""},
    {"EXPT", "Exposure Time"},
    {"TOL", "Tolerance"},
    {"EXPT-TOL", "Exposure Time Tolerance"},
    {"GROUP", ""},
}};

// The lists of the parameter pages' drop-down controls, by value.
constexpr std::array<std::string_view, 3> kExposureModes = {"STATIC", "DYN-POW", "DYN-EXPOSE"};
constexpr std::array<std::string_view, 3> kOutModes = {"DIRECT-LO", "DIRECT-HI", "BINARY"};
constexpr std::array<std::string_view, 2> kVideoModes = {"NORMAL RESOLUTION", "HIGH RESOLUTION"};
constexpr std::array<std::string_view, 2> kCorrModes = {"CORRELATION OFF", "CORRELATION ON"};
constexpr std::array<std::string_view, 4> kTriggerModes = {
    "TRIG-MODE 0", "TRIG-MODE 1", "TRIG-MODE 2", "TRIG-MODE 3: IN0 = SET0 / SET1"};
constexpr std::array<std::string_view, 5> kBaudRates = {"9600 baud", "19200 baud", "38400 baud",
                                                        "57600 baud", "115200 baud"};

std::string WithMeaning(std::uint16_t value, std::string_view meaning) {
  return std::to_string(value) + " (" + std::string(meaning) + ")";
}

// The value is the position in the list: with kBaudRates, 4 gives "4 (115200 baud)", while 5 lies
// past the end and gives just "5".
std::string FromList(std::uint16_t value, std::span<const std::string_view> list) {
  if (value >= list.size()) return std::to_string(value);
  return WithMeaning(value, list[value]);
}

// value / divisor with the given decimals.
std::string Scaled(std::uint16_t value, double divisor, int decimals, std::string_view unit) {
  char shown[32];
  // The unit is copied into a std::string because %s needs a terminating null, which a string_view
  // does not promise. The longest results, such as "65.535 ms", fit the buffer easily.
  std::snprintf(shown, sizeof shown, "%.*f%s", decimals, value / divisor,
                std::string(unit).c_str());
  return WithMeaning(value, shown);
}

std::string Filters(std::uint16_t type) {
  // Only the three lowest bits have names, so a value with a higher bit set is shown without a
  // meaning.
  if (type > 7) return std::to_string(type);
  if (type == 0) return WithMeaning(type, "no filter");
  constexpr std::array<std::string_view, 3> kSwitches = {"FREQUENCY", "AMPLITUDE", "SPECTRA SUM"};
  std::string on;
  for (std::size_t bit = 0; bit < kSwitches.size(); ++bit) {
    // Type 5 has bits 0 and 2 set and becomes "5 (FREQUENCY + SPECTRA SUM)".
    if ((type & (1u << bit)) == 0) continue;
    if (!on.empty()) on += " + ";
    on += kSwitches[bit];
  }
  return WithMeaning(type, on);
}

}  // namespace

ParaWordName NameOfParaWord(std::size_t word) {
  // at() throws std::out_of_range for a word number of 22 or more.
  return kParaWordNames.at(word);
}

std::size_t ParaWordIndex(std::uint16_t ParameterSet::*word) {
  for (std::size_t i = 0; i < kParaWords.size(); ++i) {
    if (kParaWords[i] == word) return i;
  }
  // A pointer not found gives 22, one past the last word number, which NameOfParaWord would refuse
  // with an exception.
  return kParaWords.size();
}

TeachColumnName NameOfTeachColumn(std::size_t word) {
  return kTeachColumns.at(word);
}

std::string ParaWordText(std::size_t word, std::uint16_t value) {
  // Asking by member instead of by number keeps the choices below right if the word order in
  // kParaWords changes.
  const auto is = [word](std::uint16_t ParameterSet::*member) {
    return word == ParaWordIndex(member);
  };
  if (is(&ParameterSet::Exposure_Time)) return Scaled(value, 1000.0, 3, " ms");
  if (is(&ParameterSet::Exposure_Mode)) return FromList(value, kExposureModes);
  if (is(&ParameterSet::Dig_Out_Mode)) return FromList(value, kOutModes);
  if (is(&ParameterSet::Eval_Mode)) return FromList(value, szEvalMode);
  if (is(&ParameterSet::Calc_Mode)) return FromList(value, szCalcMode);
  if (is(&ParameterSet::Video_Mode)) return FromList(value, kVideoModes);
  if (is(&ParameterSet::Corr_Mode)) return FromList(value, kCorrModes);
  if (is(&ParameterSet::Ext_Trigger_Mode)) return FromList(value, kTriggerModes);
  if (is(&ParameterSet::Fir_Filter_Type)) return Filters(value);
  if (is(&ParameterSet::RS_232_Baudrate)) return FromList(value, kBaudRates);
  if (is(&ParameterSet::Structure_Group)) return FromList(value, szGrpMode);
  return std::to_string(value);
}

std::string TeachCellText(std::size_t word, std::uint16_t value) {
  // The grid shows the exposure and its tolerance in hundredths.
  if (word == EXPT || word == EXPT_TOL) return Scaled(value, 100.0, 2, "");
  return std::to_string(value);
}
