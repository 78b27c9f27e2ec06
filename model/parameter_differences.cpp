/*
 * Compares two sets of sensor parameters word by word and renders the outcome as text lines or
 * JSON. ParameterFields fixes the order of the walk; Compare reads both sides through ValueOf in
 * that order and records each unequal pair with its names and texts. The rendering functions work
 * from those records and the sources, without going back to the parameters. When either side
 * carries only the file words, Compare skips the others and names them in notCompared, so a reader
 * can tell a match from a word that was not looked at.
 */
#include "model/parameter_differences.h"

#include <cstdio>
#include <string_view>

#include "common/json_string.h"
#include "model/parameter_names.h"

namespace {

// A file that carries only the words every parameter file does: on either
// side, the other words are not compared.
bool FileWordsOnly(const SensorParameters& a, const SensorParameters& b) {
  return a.source.fileWordsOnly || b.source.fileWordsOnly;
}

std::string SetName(std::uint16_t set) {
  return "SET" + std::to_string(set);
}

void AppendJsonString(std::string& out, std::string_view text) {
  out += JsonString(text);
}

// Writes no separator before or after the member; the caller places the commas.
void AppendJsonField(std::string& out, std::string_view key, std::string_view text) {
  AppendJsonString(out, key);
  out += ':';
  AppendJsonString(out, text);
}

// A text member, null when empty.
void AppendJsonOptional(std::string& out, std::string_view key, std::string_view text) {
  AppendJsonString(out, key);
  out += ':';
  if (text.empty()) {
    out += "null";
  } else {
    AppendJsonString(out, text);
  }
}

std::string SourceJson(const ParameterSource& source) {
  std::string out = "{";
  AppendJsonField(out, "memory", ParameterMemoryName(source.memory));
  out += ',';
  // A path counts only for a file; for any other memory it becomes null even if one is filled in.
  AppendJsonOptional(out, "path", source.memory == ParameterMemory::File ? source.path : "");
  out += ',';
  AppendJsonOptional(out, "serial", source.serial);
  out += ',';
  AppendJsonOptional(out, "family", source.family);
  out += ',';
  // A default time point stands for "no time known" and comes out as null, not as a date in 1970.
  AppendJsonOptional(out, "time",
                     source.time == std::chrono::system_clock::time_point{}
                         ? std::string()
                         : ParameterTimeText(source.time));
  return out + "}";
}

}  // namespace

// Per set, the set words come first, then the teach table row by row. Differences are listed in
// this same order.
std::vector<ParameterField> ParameterFields(std::optional<std::uint16_t> set) {
  std::vector<ParameterField> fields;
  for (std::uint16_t s = 0; s < 2; ++s) {
    // Without a set both pass. Any number other than 0 selects set 1, so 5 gives the fields of
    // SET1.
    if (set && (*set == 0 ? 0 : 1) != s) continue;
    for (std::size_t w = 0; w < PSET_WORDS; ++w)
      fields.push_back({s, ParameterPlace::SetWord, 0, w});
    for (std::size_t r = 0; r < TTABLE_ROWS; ++r) {
      for (std::size_t w = 0; w < TROW_WORDS; ++w) {
        fields.push_back({s, ParameterPlace::TeachCell, r, w});
      }
    }
  }
  return fields;
}

std::uint16_t ValueOf(const SensorParameters& value, const ParameterField& field) {
  // kParaWords holds pointers to members, which lets a word index pick a named member. Nothing
  // checks the indexes here; those from ParameterFields are in range.
  if (field.place == ParameterPlace::SetWord) return value.set(field.set).*kParaWords[field.word];
  return value.table(field.set)[field.row][field.word];
}

std::string FieldName(const ParameterField& field) {
  std::string name = SetName(field.set) + " ";
  if (field.place == ParameterPlace::SetWord) {
    return name + std::string(NameOfParaWord(field.word).name);
  }
  // Rows are stored from 0 and shown from 1: row 2 reads "row 3".
  return name + "row " + std::to_string(field.row + 1) + " " +
         std::string(NameOfTeachColumn(field.word).column);
}

std::string FieldText(const ParameterField& field, std::uint16_t value) {
  return field.place == ParameterPlace::SetWord ? ParaWordText(field.word, value)
                                                : TeachCellText(field.word, value);
}

bool InEveryFile(const ParameterField& field) {
  if (field.place == ParameterPlace::SetWord) return NameOfParaWord(field.word).inFile;
  // A teach cell needs both: a row within the used ones and a column that has a file key.
  return field.row < TTABLE_USED_ROWS && !NameOfTeachColumn(field.word).fileKey.empty();
}

ParameterDifferences Compare(const SensorParameters& before, const SensorParameters& after,
                             std::optional<std::uint16_t> set) {
  ParameterDifferences result;
  const bool fileWordsOnly = FileWordsOnly(before, after);
  for (const ParameterField& f : ParameterFields(set)) {
    if (fileWordsOnly && !InEveryFile(f)) continue;
    const std::uint16_t a = ValueOf(before, f);
    const std::uint16_t b = ValueOf(after, f);
    if (a == b) continue;
    const bool setWord = f.place == ParameterPlace::SetWord;
    const std::string name(setWord ? NameOfParaWord(f.word).name
                                   : NameOfTeachColumn(f.word).column);
    // A set word's file key is its own name, or empty when files do not carry it; DifferenceJson
    // turns empty into null. A teach cell takes its column's key, whatever its row.
    const std::string key = setWord ? (NameOfParaWord(f.word).inFile ? name : std::string())
                                    : std::string(NameOfTeachColumn(f.word).fileKey);
    // Filled by position: name and key, a and b, and the two texts are pairs of like type, so a
    // swap would still compile.
    result.fields.push_back(
        {f.set, f.place, f.row, f.word, name, key, a, b, FieldText(f, a), FieldText(f, b)});
  }
  // Built from the name tables, not from the values: each word or column appears once, whichever
  // set was asked for and whether or not the two sides differ in it.
  if (fileWordsOnly) {
    for (std::size_t w = 0; w < PSET_WORDS; ++w) {
      if (!NameOfParaWord(w).inFile) result.notCompared.emplace_back(NameOfParaWord(w).name);
    }
    for (std::size_t w = 0; w < TROW_WORDS; ++w) {
      if (NameOfTeachColumn(w).fileKey.empty()) {
        result.notCompared.emplace_back(NameOfTeachColumn(w).column);
      }
    }
    // Index TTABLE_USED_ROWS is the first row left out, hence the + 1 in the shown number.
    result.notCompared.push_back("teach rows " + std::to_string(TTABLE_USED_ROWS + 1) + " to " +
                                 std::to_string(TTABLE_ROWS));
  }
  return result;
}

std::string DifferenceLine(const ParameterDifference& d) {
  // The name is built anew from the position because d.name lacks the set and the row.
  return FieldName({d.set, d.place, d.row, d.word}) + ": " + d.beforeText + " -> " + d.afterText;
}

std::string NotComparedLine(const ParameterDifferences& differences) {
  if (differences.notCompared.empty()) return {};
  std::string line = "not compared, a parameter file does not carry them:";
  for (std::size_t i = 0; i < differences.notCompared.size(); ++i) {
    line += (i == 0 ? " " : ", ") + differences.notCompared[i];
  }
  return line;
}

std::string SourceText(const ParameterSource& source) {
  // A file is told by its path and, if known, its sensor; family and time are left out here.
  if (source.memory == ParameterMemory::File) {
    std::string text = "file " + source.path;
    if (!source.serial.empty()) text += " (of sensor " + source.serial + ")";
    return text;
  }
  std::string text(ParameterMemoryName(source.memory));
  if (!source.serial.empty()) text += " of sensor " + source.serial;
  if (!source.family.empty()) text += " (" + source.family + ")";
  if (source.time != std::chrono::system_clock::time_point{}) {
    text += " read " + ParameterTimeText(source.time);
  }
  return text;
}

std::string DifferenceJson(const ParameterDifference& d) {
  std::string out = "{\"set\":" + std::to_string(d.set) + ",";
  AppendJsonField(out, "kind", d.place == ParameterPlace::TeachCell ? "teach" : "parameter");
  out += ',';
  AppendJsonField(out, "name", d.name);
  out += ',';
  AppendJsonOptional(out, "key", d.fileKey);
  // The row is counted from 1 and present only for teach cells, while "set" and "word" stay
  // counted from 0.
  if (d.place == ParameterPlace::TeachCell) out += ",\"row\":" + std::to_string(d.row + 1);
  out += ",\"word\":" + std::to_string(d.word);
  out += ",\"before\":" + std::to_string(d.before) + ",\"after\":" + std::to_string(d.after) + ",";
  AppendJsonField(out, "beforeText", d.beforeText);
  out += ',';
  AppendJsonField(out, "afterText", d.afterText);
  return out + "}";
}

// The sources must be given in the order Compare got its sides: "before" values belong to a,
// "after" values to b.
std::string DifferencesJson(const ParameterDifferences& differences, const ParameterSource& a,
                            const ParameterSource& b) {
  std::string out = std::string("{\"equal\":") + (differences.equal() ? "true" : "false");
  out += ",\"a\":" + SourceJson(a) + ",\"b\":" + SourceJson(b) + ",\"differences\":[";
  for (std::size_t i = 0; i < differences.fields.size(); ++i) {
    if (i > 0) out += ',';
    out += DifferenceJson(differences.fields[i]);
  }
  out += "],\"notCompared\":[";
  for (std::size_t i = 0; i < differences.notCompared.size(); ++i) {
    if (i > 0) out += ',';
    AppendJsonString(out, differences.notCompared[i]);
  }
  return out + "]}";
}
