#pragma once
// One parameter set of the sensor: 22 unsigned 16-bit words, exchanged with
// the sensor as exactly these 44 little-endian bytes, in this order.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::size_t PSET_WORDS = 22;
inline constexpr std::size_t PSET_SIZE = 2 * PSET_WORDS;

// Values of Exposure_Mode: how the sensor keeps the exposure right.
enum ExposureMode : std::uint16_t {
  EXPOSURE_STATIC = 0,      // power and exposure time as set
  EXPOSURE_DYN_POW = 1,     // the sensor drives the LED power
  EXPOSURE_DYN_EXPOSE = 2,  // the sensor drives the exposure time
};
// Ext_Trigger_Mode in which input IN0 chooses between SET0 and SET1.
inline constexpr std::uint16_t TRIGGER_SELECTS_SET = 3;

// Field names follow the words' names (their keys in the parameter file).
struct ParameterSet {
  std::uint16_t Power;               // LED power of the light source, 0..1000
  std::uint16_t Exposure_Time;       // microseconds; shown in milliseconds
  std::uint16_t Exposure_Mode;       // 0 STATIC, 1 DYN-POW, 2 DYN-EXPOSE
  std::uint16_t Dig_Out_Mode;        // 0 and 1 the DIRECT modes, 2 BINARY
  std::uint16_t Eval_Mode;           // index into szEvalMode
  std::uint16_t Calc_Mode;           // index into szCalcMode
  std::uint16_t Video_Mode;          // receiver resolution, 0..1
  std::uint16_t Corr_Mode;           // correlation evaluation off / on
  std::uint16_t Corr_Threshold;      // percent
  std::uint16_t Max_Vector_No;       // teach vectors in use: rows 1..n
  std::uint16_t Ext_Trigger_Mode;    // 3: input IN0 switches between SET0 and SET1
  std::uint16_t Spectra_Eval_Beg;    // tenths of a spectrum line
  std::uint16_t Spectra_Eval_End;    // tenths of a spectrum line
  std::uint16_t Spectra_Area_Split;  // tenths of a spectrum line
  std::uint16_t Average;             // results in the sensor's averaging ring
  std::uint16_t Fir_Filter_Type;     // bit 0 FREQUENCY, bit 1 AMPLITUDE, bit 2 SPECTRA SUM
  std::uint16_t Fir_Filter_Npoint;   // N of the two averaging filters
  std::uint16_t RS_232_Mode;         // serial output mode of the sensor
  std::uint16_t RS_232_Baudrate;     // baud-rate index of the sensor's serial line
  std::uint16_t Hold_Time;           // hold time of the outputs, milliseconds
  std::uint16_t Aux_Flag;            // carried through, never shown
  std::uint16_t Structure_Group;     // 1: each teach vector carries a group number

  friend bool operator==(const ParameterSet&, const ParameterSet&) = default;
};
static_assert(sizeof(ParameterSet) == PSET_SIZE, "a parameter set is 44 bytes without padding");

// The words in wire order, for code that walks a set word by word.
inline constexpr std::array<std::uint16_t ParameterSet::*, PSET_WORDS> kParaWords = {
    &ParameterSet::Power,
    &ParameterSet::Exposure_Time,
    &ParameterSet::Exposure_Mode,
    &ParameterSet::Dig_Out_Mode,
    &ParameterSet::Eval_Mode,
    &ParameterSet::Calc_Mode,
    &ParameterSet::Video_Mode,
    &ParameterSet::Corr_Mode,
    &ParameterSet::Corr_Threshold,
    &ParameterSet::Max_Vector_No,
    &ParameterSet::Ext_Trigger_Mode,
    &ParameterSet::Spectra_Eval_Beg,
    &ParameterSet::Spectra_Eval_End,
    &ParameterSet::Spectra_Area_Split,
    &ParameterSet::Average,
    &ParameterSet::Fir_Filter_Type,
    &ParameterSet::Fir_Filter_Npoint,
    &ParameterSet::RS_232_Mode,
    &ParameterSet::RS_232_Baudrate,
    &ParameterSet::Hold_Time,
    &ParameterSet::Aux_Flag,
    &ParameterSet::Structure_Group,
};

// Values of Dig_Out_Mode.
enum : std::uint16_t { DIGOUT_DIRECT_LO = 0, DIGOUT_DIRECT_HI = 1, DIGOUT_BINARY = 2 };

// The start values of both sets.
ParameterSet DefaultParameterSet();

std::array<std::uint8_t, PSET_SIZE> ToWire(const ParameterSet& set);
ParameterSet FromWire(std::span<const std::uint8_t, PSET_SIZE> bytes);

// The values a word may take when it comes from outside (a parameter file):
// a mode, its list; Fir-Filter-Type, its three switches; Max-Vector-No, the
// rows of a teach table (0, the start value of a set no sensor has filled,
// included: it is shown as 1); every other word, the whole 16-bit range, its
// finer limits left to the normalisation below.
struct WordLimits {
  std::uint16_t lo;
  std::uint16_t hi;
};
WordLimits LimitsOf(std::uint16_t ParameterSet::*word);

// Brings every word the sensor would misread back into its range, in place.
// Out-of-range values are never refused: a set is normalised before it is
// shown, so what a later SEND transmits is the corrected set.
void NormaliseParameterSet(ParameterSet& set);
