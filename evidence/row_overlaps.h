#pragma once
// Where rows collide: the pairs of rows in use whose shapes overlap in every
// feature the calculation mode compares (a record could fall in both), and,
// with a cloud, how many of its records fall inside more than one row.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "evidence/evidence_record.h"
#include "model/teach_reading.h"

struct RowOverlap {
  std::size_t first = 0;  // rows from 0, first < second
  std::size_t second = 0;
  std::size_t recordsInBoth = 0;  // of the cloud handed in
};

struct OverlapReport {
  std::vector<RowOverlap> pairs;  // in table order
  std::size_t cloudRecords = 0;
  std::size_t recordsInSeveral = 0;  // records inside two rows or more
  FeatureSet features = 0;
};

// Whether two rows' shapes share a point in every feature of `features`
// (bounds included, so shapes that touch overlap).
bool ShapesOverlap(const TeachRow& a, const TeachRow& b, FeatureSet features);

// The cloud's records are counted only where they carry every feature the
// mode compares (`kinds`); else the report is as without a cloud.
OverlapReport OverlapsOf(const TeachTable& table, const TeachReading& reading,
                         std::span<const EvidenceRecord> cloud = {}, EvidenceKinds kinds = {});

// "rows 3 and 5 overlap in FREQ/AMPL; 12 % of the last 2,000 records fall in both"
// (rows from 1, whole percent; without the cloud part when there is no cloud).
std::string OverlapText(const RowOverlap& pair, const OverlapReport& report);
