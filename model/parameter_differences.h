#pragma once
// Comparing two values of the sensor's parameters field by field, by the
// names operators know: what a diff prints, what SEND asks about before it
// writes, and what a change logs with its before and after.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/sensor_parameters.h"

enum class ParameterPlace : std::uint8_t {
  SetWord,    // a word of a parameter set
  TeachCell,  // a cell of a teach table
};

// A field of the value: a word of a set, or a cell of a teach table.
struct ParameterField {
  std::uint16_t set = 0;
  ParameterPlace place = ParameterPlace::SetWord;
  std::size_t row = 0;   // teach-table row, 0-based; 0 for a set word
  std::size_t word = 0;  // word of the set or of the row

  friend bool operator==(const ParameterField&, const ParameterField&) = default;
};

// Every field of both sets (or of the one `set` names), in the order Compare
// reports them: set 0 first; a set's 22 words, then its table row by row.
std::vector<ParameterField> ParameterFields(std::optional<std::uint16_t> set = std::nullopt);
std::uint16_t ValueOf(const SensorParameters& value, const ParameterField& field);
// "SET0 Calc-Mode", "SET1 row 4 EXPT".
std::string FieldName(const ParameterField& field);
// The value with its meaning: "3 (CALC = VLEN)".
std::string FieldText(const ParameterField& field, std::uint16_t value);
// Whether every parameter file carries the field (not Aux-Flag,
// Structure-Group, VLEN, GROUP or a row beyond 21).
bool InEveryFile(const ParameterField& field);

// One field that differs.
struct ParameterDifference {
  std::uint16_t set = 0;  // 0 or 1
  ParameterPlace place = ParameterPlace::SetWord;
  std::size_t row = 0;   // teach-table row, 0-based (shown 1-based); 0 for a set word
  std::size_t word = 0;  // word of the set (0..21) or of the row (FREQ..GROUP)
  std::string name;      // "Calc-Mode", or the grid's column "FREQ" for a teach cell
  std::string fileKey;   // the parameter file's key; empty where the file has none
  std::uint16_t before = 0;
  std::uint16_t after = 0;
  std::string beforeText;  // the value with its meaning: "3 (CALC = VLEN)"
  std::string afterText;

  friend bool operator==(const ParameterDifference&, const ParameterDifference&) = default;
};

struct ParameterDifferences {
  std::vector<ParameterDifference> fields;  // set 0 first; set words, then the table by row
  // Names of the words left out because one side, a parameter file, does not
  // carry them; empty when both sides carry every word.
  std::vector<std::string> notCompared;

  [[nodiscard]] bool equal() const { return fields.empty(); }
};

// The fields in which `after` differs from `before`, of both sets or of the
// one `set` names.
ParameterDifferences Compare(const SensorParameters& before, const SensorParameters& after,
                             std::optional<std::uint16_t> set = std::nullopt);

// "SET0 Calc-Mode: 3 (CALC = VLEN) -> 5 (CALC = FREQ/AREA (2D) + EXPT)",
// "SET1 row 4 EXPT: 10 (0.10) -> 12 (0.12)".
std::string DifferenceLine(const ParameterDifference& difference);
// "not compared, a parameter file does not carry them: Aux-Flag, ..."; empty
// when everything was compared.
std::string NotComparedLine(const ParameterDifferences& differences);

// Where a value came from, as one line: "RAM of sensor 1234 (VELMAR-...) read
// 2027-01-03T11:36:46Z", "file /path/VELMARpara.ini".
std::string SourceText(const ParameterSource& source);

// As one JSON object: {"equal":..,"a":{source},"b":{source},"differences":[..],
// "notCompared":[..]}; each difference with set, kind ("parameter" or
// "teach"), name, key, row (1-based, teach only), word, before, after,
// beforeText, afterText.
std::string DifferencesJson(const ParameterDifferences& differences, const ParameterSource& a,
                            const ParameterSource& b);
// One difference as a JSON object (as in DifferencesJson's list).
std::string DifferenceJson(const ParameterDifference& difference);
