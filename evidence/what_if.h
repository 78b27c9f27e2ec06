#pragma once
// What if the sensor held this table: the records of a recording or of the
// cloud evaluated with the program's own reading of the table
// (model/teach_reading.h), per row how many would match, how many would
// match none, and where the records carry the sensor's own matched row, how
// often the reading agrees with it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "evidence/evidence_record.h"
#include "model/teach_reading.h"

struct WhatIfResult {
  TeachReading reading{};
  EvidenceKinds kinds{};  // what the records carried
  // The mode compares features the records lack: nothing is counted.
  bool featuresMissing = false;
  std::uint64_t records = 0;
  std::array<std::uint64_t, TTABLE_USED_ROWS> matched{};
  std::uint64_t matchedNone = 0;
  // Only where the records carry the sensor's row.
  bool agreementKnown = false;
  std::uint64_t agreeing = 0;
  [[nodiscard]] double AgreementPercent() const;
  [[nodiscard]] double NonePercent() const;
  [[nodiscard]] double MatchedPercent(std::size_t row) const;
};

WhatIfResult WhatIf(std::span<const EvidenceRecord> records, const TeachTable& table,
                    const TeachReading& reading, EvidenceKinds kinds = {});

// The report as text, a line per row in use ("row 3: 1,204 records (12.0 %)"),
// then "none", ending in the line "agreement with the sensor: P % of N records"
// (P with one decimal, rounded down, so that 100.0 % means every record
// agrees; N plain digits) where the agreement is known, else in "agreement
// with the sensor: not known (...)" with the reason. When the mode compares a
// feature the records lack, the first line says so instead of the counts.
// And the same as one JSON object.
std::string WhatIfText(const WhatIfResult& result);
std::string WhatIfJson(const WhatIfResult& result);

// The agreement as the text gives it: tenths of a percent, rounded down.
std::uint64_t AgreementTenths(const WhatIfResult& result);

// For SEND's preview: "with these edits, 4 % of the last 2,000 records would
// match no row" (whole percent).
std::string WhatIfPreviewLine(const WhatIfResult& result);
