// diff: the fields in which two copies of the parameters differ, each side
// the sensor's RAM or EEPROM or a parameter file.

#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/failure_text.h"
#include "cli/standard_output.h"
#include "files/parameter_file.h"
#include "model/parameter_differences.h"
#include "sensor/transfer.h"

namespace {

struct Side {
  bool sensor = false;
  Memory memory = Memory::Ram;
  std::string path;
};

Side SideOf(const std::string& name) {
  if (name == "ram") return {true, Memory::Ram, {}};
  if (name == "eeprom") return {true, Memory::Eeprom, {}};
  return {false, Memory::Ram, name};
}

const char* MemoryName(Memory memory) {
  return memory == Memory::Ram ? "RAM" : "EEPROM";
}

std::vector<std::uint16_t> SetsOf(const Options& options) {
  if (options.set) return {*options.set};
  return {0, 1};
}

Outcome ReadFile(const std::string& path, SensorParameters& value) {
  value = DefaultSensorParameters();
  if (const auto refused = ReadParaFile(path, value)) {
    return Failure(ExitStatus::FileError,
                   ParaFileRefusalText(path, *refused) + "; nothing was compared");
  }
  return Succeeded();
}

Outcome ReadSide(const Options& options, const Side& side, const Identity* identity,
                 SensorParameters& value) {
  if (!side.sensor) return ReadFile(side.path, value);
  value = DefaultSensorParameters();
  value.source = SensorSource(*identity, side.memory);
  for (const std::uint16_t set : SetsOf(options)) {
    const auto answer = ReadSetInto(side.memory, set, value);
    if (!answer) {
      return SensorFailure("reading SET" + std::to_string(set) + " from " + MemoryName(side.memory),
                           answer);
    }
  }
  return Succeeded();
}

}  // namespace

bool DiffNeedsSensor(const Options& options) {
  for (const std::string& name : options.sides) {
    if (SideOf(name).sensor) return true;
  }
  return false;
}

// The files of a diff, judged before the line opens.
Outcome CheckDiffFiles(const Options& options) {
  for (const std::string& name : options.sides) {
    if (const Side side = SideOf(name); !side.sensor) {
      SensorParameters value;
      if (Outcome o = ReadFile(side.path, value); o.status != ExitStatus::Done) return o;
    }
  }
  return Succeeded();
}

Outcome DiffCommand(const Options& options, const Identity* identity) {
  SensorParameters a;
  SensorParameters b;
  if (Outcome o = ReadSide(options, SideOf(options.sides[0]), identity, a);
      o.status != ExitStatus::Done) {
    return o;
  }
  if (Outcome o = ReadSide(options, SideOf(options.sides[1]), identity, b);
      o.status != ExitStatus::Done) {
    return o;
  }
  const ParameterDifferences differences = Compare(a, b, options.set);
  std::string out;
  if (options.format == Format::Jsonl) {
    out = DifferencesJson(differences, a.source, b.source) + "\n";
  } else {
    if (const std::string notCompared = NotComparedLine(differences); !notCompared.empty()) {
      WriteNotice(notCompared);
    }
    for (const ParameterDifference& d : differences.fields) out += DifferenceLine(d) + "\n";
  }
  if (const int error = WriteOutput(out); error != 0) return OutputOutcome(error);
  return differences.equal() ? Succeeded() : Outcome{ExitStatus::Different, {}};
}
