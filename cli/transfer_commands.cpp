// get and send: parameter sets and teach tables between the sensor's RAM or
// EEPROM and a parameter file, in the window's own format.

#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/failure_text.h"
#include "files/parameter_file.h"
#include "model/parameter_model.h"
#include "sensor/transfer.h"

namespace {

std::vector<std::uint16_t> SetsOf(const Options& options) {
  if (options.set) return {*options.set};
  return {0, 1};
}

const char* MemoryName(Memory memory) {
  return memory == Memory::Ram ? "RAM" : "EEPROM";
}

std::string SetName(std::uint16_t set) {
  return "SET" + std::to_string(set);
}

ParameterSet& SetRecord(ParaFileContent& content, std::uint16_t set) {
  return set == 0 ? content.set0 : content.set1;
}
TeachTable& TableRecord(ParaFileContent& content, std::uint16_t set) {
  return set == 0 ? content.table0 : content.table1;
}

// Both sets and tables as the program starts with them.
ParaFileContent StartContent() {
  return {DefaultParameterSet(), DefaultParameterSet(), DefaultTeachTable(), DefaultTeachTable()};
}

// The sets and tables the sensor holds in memory, one set or both, over content.
Outcome ReadSets(const Options& options, ParaFileContent& content) {
  for (const std::uint16_t set : SetsOf(options)) {
    const auto answer = GetSetWithTable(options.memory, set);
    if (!answer) {
      return SensorFailure("reading " + SetName(set) + " from " + MemoryName(options.memory),
                           answer);
    }
    SetRecord(content, set) = answer.value.set;
    TableRecord(content, set) = answer.value.table;
  }
  return Succeeded();
}

Outcome Refused(const std::string& path, const ParaFileRefusal& refusal) {
  return Failure(ExitStatus::FileError,
                 ParaFileRefusalText(path, refusal) +
                     "; nothing was sent. Correct the file, or write a new one with get");
}

}  // namespace

Outcome GetCommand(const Options& options) {
  ParaFileContent content = StartContent();
  // One set: the other is kept from the file when it is a parameter file.
  if (options.set) {
    ParaFileContent old = StartContent();
    if (!ReadParaFile(options.file, old)) content = old;
  }
  if (Outcome o = ReadSets(options, content); o.status != ExitStatus::Done) return o;
  pset0 = content.set0;
  pset1 = content.set1;
  ttable0 = content.table0;
  ttable1 = content.table1;
  if (const int r = WriteParaToIniFile(options.file); r < 0) {
    return FileFailure("writing the parameter file", options.file, -r);
  }
  return Succeeded();
}

Outcome SendCommand(const Options& options) {
  // The whole file is judged before anything goes to the sensor.
  ParaFileContent content = StartContent();
  if (const auto refused = ReadParaFile(options.file, content)) {
    return Refused(options.file, *refused);
  }
  // The words a parameter file does not carry go back as the sensor holds them.
  if (Outcome o = ReadSets(options, content); o.status != ExitStatus::Done) return o;
  if (const auto refused = ReadParaFile(options.file, content)) {
    return Refused(options.file, *refused);
  }
  for (const std::uint16_t set : SetsOf(options)) {
    const auto answer =
        SendSetWithTable(options.memory, set, SetRecord(content, set), TableRecord(content, set));
    if (!answer) {
      return SensorFailure("sending " + SetName(set) + " to " + MemoryName(options.memory), answer);
    }
  }
  return Succeeded();
}
