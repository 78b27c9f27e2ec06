// The overlapping rows of the teach grid: listed, marked and outlined.

#include "app/overlap_list.h"

#include <array>
#include <cstdint>
#include <vector>

#include "app/edited_teach.h"
#include "app/teach_grid.h"
#include "app/window_cloud.h"
#include "graphs/teach_overlays.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

// The display's pace: four checks a second at most, never one per record.
constexpr int kCheckIntervalMs = 250;

bool watching = false;
// Ticks posted before the last start or stop carry an older generation.
std::uintptr_t generation = 0;

OverlapReport shown;
std::string listText = kTextNoOverlap;
// What the overlaps were worked out from; anything else means work them out again.
std::vector<std::uint64_t> workedFrom;
bool worked = false;
// The rows marked in the grid and the features their marks cover.
std::array<bool, TTABLE_USED_ROWS> marked{};
FeatureSet markedFeatures = 0;
int markedPage = 0;   // the teach page the marks and the list are on
bool listed = false;  // the list on it shows listText

TeachWord WordOf(Feature f) {
  switch (f) {
    case Feature::Freq:
      return FREQ;
    case Feature::Ampl:
      return AMPL;
    case Feature::Area:
      return AREA;
    case Feature::Vlen:
      return VLEN;
    case Feature::Expt:
      break;
  }
  return EXPT;
}

// The grid columns of the features compared and of their tolerances.
std::vector<int> MarkedColumns(FeatureSet features) {
  std::vector<int> columns;
  bool tol = false;
  bool exptTol = false;
  for (const Feature f : kAllFeatures) {
    if (!Has(features, f)) continue;
    columns.push_back(GridColumn(WordOf(f)));
    (ToleranceWord(f) == EXPT_TOL ? exptTol : tol) = true;
  }
  if (tol) columns.push_back(GridColumn(TOL));
  if (exptTol) columns.push_back(GridColumn(EXPT_TOL));
  return columns;
}

void MarkRow(int gridRow, FeatureSet features, int colour) {
  for (const int column : MarkedColumns(features)) {
    SetTableCellAttribute(pTTAB, TTAB_TABLEteach, MakePoint(column, gridRow), Attr::TextColor,
                          colour);
  }
}

// Each cell is set only when its mark changes: the grid is not repainted
// four times a second for nothing.
void MarkGrid(const OverlapReport& report) {
  std::array<bool, TTABLE_USED_ROWS> concerned{};
  for (const RowOverlap& p : report.pairs) {
    if (p.first < concerned.size()) concerned[p.first] = true;
    if (p.second < concerned.size()) concerned[p.second] = true;
  }
  const bool featuresChanged = report.features != markedFeatures;
  for (std::size_t r = 0; r < concerned.size(); ++r) {
    const int gridRow = static_cast<int>(r) + 1;
    if (featuresChanged && marked[r]) MarkRow(gridRow, markedFeatures, VAL_BLACK);
    if (concerned[r] && (featuresChanged || !marked[r])) {
      MarkRow(gridRow, report.features, kOverlapTextColour);
    } else if (!concerned[r] && marked[r] && !featuresChanged) {
      MarkRow(gridRow, report.features, VAL_BLACK);
    }
  }
  marked = concerned;
  markedFeatures = report.features;
}

void OutlineInViews(const EditedTeach& edited, const OverlapReport& report) {
  std::vector<TeachRow> rows;
  std::array<bool, TTABLE_USED_ROWS> drawn{};
  for (const RowOverlap& p : report.pairs) {
    for (const std::size_t r : {p.first, p.second}) {
      if (r >= drawn.size() || drawn[r]) continue;
      drawn[r] = true;
      rows.push_back(edited.table[r]);
    }
  }
  ShowOverlapShapes(static_cast<std::int16_t>(edited.reading.calcMode), rows);
}

std::vector<std::uint64_t> Basis(const EditedTeach& e, const RecordCloud& cloud) {
  std::vector<std::uint64_t> basis = {e.reading.features, e.reading.calcMode, e.reading.evalMode,
                                      e.reading.rows,     cloud.Added(),      cloud.Size()};
  for (std::size_t r = 0; r < e.reading.rows && r < TTABLE_USED_ROWS; ++r) {
    for (const std::uint16_t w : e.table[r]) basis.push_back(w);
  }
  return basis;
}

void Tick(void* data) {
  if (!watching || reinterpret_cast<std::uintptr_t>(data) != generation) return;
  if (pTTAB > 0) RefreshOverlaps();
  PostDelayedCall(Tick, reinterpret_cast<void*>(generation), kCheckIntervalMs);
}

}  // namespace

void StartOverlapWatch() {
  watching = true;
  ++generation;
  worked = false;
  marked = {};
  markedFeatures = 0;
  PostDelayedCall(Tick, reinterpret_cast<void*>(generation), kCheckIntervalMs);
}

void StopOverlapWatch() {
  watching = false;
  ++generation;
  worked = false;
  ShowOverlapShapes(0, {});
}

bool RefreshOverlaps() {
  if (pTTAB != markedPage) {
    // A page loaded anew shows neither list nor marks yet.
    markedPage = pTTAB;
    marked = {};
    markedFeatures = 0;
    worked = false;
    listed = false;
  }
  const EditedTeach edited = EditedTeachNow();
  const RecordCloud& cloud = WindowCloud();
  std::vector<std::uint64_t> basis = Basis(edited, cloud);
  if (worked && basis == workedFrom) return false;
  workedFrom = std::move(basis);
  worked = true;

  const std::vector<EvidenceRecord> records = cloud.Records();
  shown = OverlapsOf(edited.table, edited.reading, records);
  std::string text;
  for (const RowOverlap& p : shown.pairs) {
    if (!text.empty()) text += "\n";
    text += OverlapText(p, shown);
  }
  if (text.empty()) text = kTextNoOverlap;
  if (text != listText || !listed) ResetTextBox(pTTAB, TTAB_TEXTBOXoverlaps, text);
  listText = std::move(text);
  listed = true;
  MarkGrid(shown);
  OutlineInViews(edited, shown);
  return true;
}

const OverlapReport& ShownOverlaps() {
  return shown;
}

std::string OverlapListText() {
  return listText;
}

bool GridRowMarked(int gridRow) {
  return gridRow >= 1 && gridRow <= kGridRows && marked[static_cast<std::size_t>(gridRow - 1)];
}
