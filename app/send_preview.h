#pragma once
// What SEND is about to change in its target, shown before it writes: the
// fields of the set that differ from what the sensor's memory (or the
// parameter file) holds now, or "nothing changes". The connection page's
// "SEND preview" option turns it off.

#include <cstdint>
#include <optional>
#include <string>

#include "evidence/record_cloud.h"
#include "model/parameter_differences.h"
#include "model/parameter_set.h"
#include "model/teach_table.h"
#include "sensor/transfer.h"

// The text when SEND would change nothing in its target.
inline constexpr const char* kTextNothingChanges = "nothing changes";

// Whether the operator wants to see what SEND changes first.
bool SendPreviewChosen();

// The fields in which the working copy's set `set` (and its teach table)
// differs from what memory holds now; nothing, with the status text of the
// failed read, when it could not be read. Holds the line while it reads.
struct TargetChanges {
  std::optional<ParameterDifferences> differences;
  std::string failure;  // why memory could not be read
};
TargetChanges ChangesInSensor(Memory memory, std::uint16_t set);

// The lines a confirmation shows for a list of differences (at most a
// screenful, then how many more), or kTextNothingChanges.
std::string ChangesText(const ParameterDifferences& differences);

// What the cloud's records say of a set and table about to be sent: "with
// these edits, 4 % of the last 2,000 records would match no row" (the
// program's own reading of the table); what the records lack when the mode
// compares a feature they do not carry; "" with an empty cloud.
std::string WhatIfLine(const ParameterSet& set, const TeachTable& table, const RecordCloud& cloud);

// Asks whether set `set` may go to memory, showing the changes read before
// (or why they could not be read), and the window cloud's what-if line for
// the set as it is about to be sent. true: send it.
bool ConfirmSend(Memory memory, std::uint16_t set, const TargetChanges& changes);

// The overwrite question for an existing parameter file, with what writing
// the working copy changes in it when the preview is chosen.
std::string OverwriteQuestion(const std::string& question, const std::string& path);
