#pragma once
// What what-if and teach-assist read: a recording as evidence and the
// parameter file that holds the teach table. A file that cannot be read, or
// is refused, is status 7 with the reader's reason.

#include <string>

#include "cli/exit_status.h"
#include "files/evidence_file.h"
#include "model/sensor_parameters.h"

// The records of the recording at path; lines or frames that held no record
// are told once on standard error.
Outcome ReadRecordsFile(const std::string& path, EvidenceFile& recording);
// The parameter file at path.
Outcome ReadTableFile(const std::string& path, SensorParameters& parameters);
