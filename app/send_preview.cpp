// SEND's preview: what the target holds now against what SEND writes.

#include "app/send_preview.h"

#include <cmath>
#include <string_view>

#include "app/window_cloud.h"
#include "common/grouped_number.h"
#include "evidence/what_if.h"
#include "files/audit_trail.h"
#include "files/parameter_file.h"
#include "model/parameter_model.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

constexpr std::string_view kPreviewTitle = "SEND!";
// A confirmation taller than this would not fit on the screen.
constexpr std::size_t kShownLines = 24;

// Set 0 gives "SET0" and any other number "SET1", the same folding ChangesInSensor applies.
std::string TargetName(Memory memory, std::uint16_t set) {
  return std::string(memory == Memory::Eeprom ? "EEPROM" : "RAM") + (set == 0 ? " SET0" : " SET1");
}

}  // namespace

bool SendPreviewChosen() {
  return CtrlValue<int>(pConn, CONN_CHECKsendPreview) != 0;
}

// Reads the target into a local copy and compares that with a fresh copy of the working
// parameters, so the differences run from what is held to what SEND would write.
TargetChanges ChangesInSensor(Memory memory, std::uint16_t set) {
  set = set == 0 ? 0 : 1;
  SensorParameters now = WorkingParameters();
  const auto read = ReadSetInto(memory, set, now);
  // What was read (or that it could not be) is the audit line's before.
  HoldBeforeSend(memory, set, read ? std::optional(now) : std::nullopt);
  // A failed read leaves the differences empty, not equal: ConfirmSend tells the two apart and
  // shows this text instead of "nothing changes".
  if (!read) return {std::nullopt, read.text};
  now.source.memory = ParameterMemoryOf(memory);
  return {Compare(now, WorkingParameters(), set), {}};
}

std::string ChangesText(const ParameterDifferences& differences) {
  if (differences.equal()) return kTextNothingChanges;
  const std::size_t n = differences.fields.size();
  std::string text = n == 1 ? "1 field changes:" : std::to_string(n) + " fields change:";
  // With 30 differing fields the heading says 30, 24 lines follow and the tail says "... and 6
  // more"; with exactly 24 there is no tail.
  for (std::size_t i = 0; i < n && i < kShownLines; ++i) {
    text += "\n" + DifferenceLine(differences.fields[i]);
  }
  if (n > kShownLines) text += "\n... and " + std::to_string(n - kShownLines) + " more";
  return text;
}

std::string WhatIfLine(const ParameterSet& set, const TeachTable& table, const RecordCloud& cloud) {
  if (cloud.Empty()) return {};
  const std::string records = "the last " + GroupedNumber(cloud.Size()) + " records";
  const TeachReading reading = ReadingOf(set);
  // Keeps the feature bits the mode compares and the records lack: 0b011 wanted with 0b001 carried
  // leaves 0b010. One such bit is enough to give no percentage.
  const FeatureSet lacking = reading.features & static_cast<FeatureSet>(~cloud.Kinds().features);
  if (lacking != 0) {
    return "with these edits: " + records + " do not carry " + FeatureNames(lacking) +
           ", which the calculation mode compares; what they would match is not known";
  }
  const WhatIfResult result = WhatIf(cloud.Records(), table, reading, cloud.Kinds());
  // Rounded to a whole percent, so 0.4 shows as 0 % although some records match no row.
  return "with these edits, " + std::to_string(std::lround(result.NonePercent())) + " % of " +
         records + " would match no row";
}

// A failed read does not block sending; its reason takes the place of the list and the question is
// still asked. Only the popup's answer 1 returns true.
bool ConfirmSend(Memory memory, std::uint16_t set, const TargetChanges& changes) {
  const std::string target = TargetName(memory, set);
  const std::string what =
      changes.differences
          ? ChangesText(*changes.differences)
          : "What " + target + " holds now could not be read (" + changes.failure + ").";
  // SEND read the pages into the set's records just before.
  const std::string whatIf =
      WhatIfLine(set == 0 ? pset0 : pset1, set == 0 ? ttable0 : ttable1, WindowCloud());
  return ConfirmPopup(std::string(kPreviewTitle), "SEND to " + target + ": " + what +
                                                      (whatIf.empty() ? "" : "\n\n" + whatIf) +
                                                      "\n\nSend?") == 1;
}

std::string OverwriteQuestion(const std::string& question, const std::string& path) {
  if (!SendPreviewChosen()) return question;
  SensorParameters held = WorkingParameters();
  // A value here means the file was refused, the reverse of the read in ChangesInSensor, where a
  // value means success.
  if (const auto refused = ReadParaFile(path, held)) {
    return question + "\n\nThe file is not one the program reads: " + refused->reason + ".";
  }
  ParameterSource working;
  working.memory = ParameterMemory::File;
  working.fileWordsOnly = true;  // only what the file will hold
  SensorParameters writing = WorkingParameters(working);
  // The file's present content goes first and the new content second, the same order as in
  // ChangesInSensor.
  return question + "\n\n" + ChangesText(Compare(held, writing));
}
