// what-if: a recording evaluated against the teach table of a parameter file
// with the program's own reading of it, as if the sensor held that table:
// per row how many records would match, how many none, and how often the
// reading agrees with the row the sensor matched. No sensor is needed.

#include <string>

#include "cli/commands.h"
#include "cli/evidence_input.h"
#include "cli/failure_text.h"
#include "cli/standard_output.h"
#include "evidence/what_if.h"

Outcome WhatIfCommand(const Options& options) {
  SensorParameters table;
  if (Outcome o = ReadTableFile(options.tableFile, table); o.status != ExitStatus::Done) return o;
  EvidenceFile recording;
  if (Outcome o = ReadRecordsFile(options.recordsFile, recording); o.status != ExitStatus::Done) {
    return o;
  }
  const std::uint16_t set = options.set.value_or(0);
  const TeachReading reading = ReadingOf(table.set(set));
  if (table.source.fileWordsOnly && Has(reading.features, Feature::Vlen)) {
    WriteNotice(options.tableFile +
                " is a plain parameter file, which carries no VLEN: the rows are read with "
                "the start value of VLEN, not the sensor's (a backup carries it)");
  }
  const WhatIfResult result =
      WhatIf(recording.records, table.table(set), reading, recording.carries);
  const std::string out =
      options.format == Format::Jsonl ? WhatIfJson(result) + "\n" : WhatIfText(result);
  if (const int error = WriteOutput(out); error != 0) return OutputOutcome(error);
  return Succeeded();
}
