#include "model/parameter_differences.h"

#include <cstdio>
#include <string_view>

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

void CompareSet(std::uint16_t set, const ParameterSet& a, const ParameterSet& b, bool fileWordsOnly,
                std::vector<ParameterDifference>& out) {
  for (std::size_t w = 0; w < PSET_WORDS; ++w) {
    const ParaWordName name = NameOfParaWord(w);
    if (fileWordsOnly && !name.inFile) continue;
    const std::uint16_t before = a.*kParaWords[w];
    const std::uint16_t after = b.*kParaWords[w];
    if (before == after) continue;
    out.push_back({set, ParameterPlace::SetWord, 0, w, std::string(name.name),
                   name.inFile ? std::string(name.name) : std::string(), before, after,
                   ParaWordText(w, before), ParaWordText(w, after)});
  }
}

void CompareTable(std::uint16_t set, const TeachTable& a, const TeachTable& b, bool fileWordsOnly,
                  std::vector<ParameterDifference>& out) {
  const std::size_t rows = fileWordsOnly ? TTABLE_USED_ROWS : TTABLE_ROWS;
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t w = 0; w < TROW_WORDS; ++w) {
      const TeachColumnName name = NameOfTeachColumn(w);
      if (fileWordsOnly && name.fileKey.empty()) continue;
      const std::uint16_t before = a[r][w];
      const std::uint16_t after = b[r][w];
      if (before == after) continue;
      out.push_back({set, ParameterPlace::TeachCell, r, w, std::string(name.column),
                     std::string(name.fileKey), before, after, TeachCellText(w, before),
                     TeachCellText(w, after)});
    }
  }
}

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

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
  AppendJsonOptional(out, "path", source.memory == ParameterMemory::File ? source.path : "");
  out += ',';
  AppendJsonOptional(out, "serial", source.serial);
  out += ',';
  AppendJsonOptional(out, "family", source.family);
  out += ',';
  AppendJsonOptional(out, "time",
                     source.time == std::chrono::system_clock::time_point{}
                         ? std::string()
                         : ParameterTimeText(source.time));
  return out + "}";
}

}  // namespace

ParameterDifferences Compare(const SensorParameters& before, const SensorParameters& after,
                             std::optional<std::uint16_t> set) {
  ParameterDifferences result;
  const bool fileWordsOnly = FileWordsOnly(before, after);
  for (std::uint16_t s = 0; s < 2; ++s) {
    if (set && (*set == 0 ? 0 : 1) != s) continue;
    CompareSet(s, before.set(s), after.set(s), fileWordsOnly, result.fields);
    CompareTable(s, before.table(s), after.table(s), fileWordsOnly, result.fields);
  }
  if (fileWordsOnly) {
    for (std::size_t w = 0; w < PSET_WORDS; ++w) {
      if (!NameOfParaWord(w).inFile) result.notCompared.emplace_back(NameOfParaWord(w).name);
    }
    for (std::size_t w = 0; w < TROW_WORDS; ++w) {
      if (NameOfTeachColumn(w).fileKey.empty()) {
        result.notCompared.emplace_back(NameOfTeachColumn(w).column);
      }
    }
    result.notCompared.push_back("teach rows " + std::to_string(TTABLE_USED_ROWS + 1) + " to " +
                                 std::to_string(TTABLE_ROWS));
  }
  return result;
}

std::string DifferenceLine(const ParameterDifference& d) {
  std::string line = SetName(d.set) + " ";
  if (d.place == ParameterPlace::TeachCell) line += "row " + std::to_string(d.row + 1) + " ";
  return line + d.name + ": " + d.beforeText + " -> " + d.afterText;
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
  if (d.place == ParameterPlace::TeachCell) out += ",\"row\":" + std::to_string(d.row + 1);
  out += ",\"word\":" + std::to_string(d.word);
  out += ",\"before\":" + std::to_string(d.before) + ",\"after\":" + std::to_string(d.after) + ",";
  AppendJsonField(out, "beforeText", d.beforeText);
  out += ',';
  AppendJsonField(out, "afterText", d.afterText);
  return out + "}";
}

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
