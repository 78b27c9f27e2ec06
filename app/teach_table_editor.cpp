#include "app/teach_table_editor.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/measurement.h"
#include "app/operation_queue.h"
#include "app/sensor_commands.h"
#include "app/status_line.h"
#include "app/teach.h"
#include "app/teach_grid.h"
#include "app/vector_limit.h"
#include "graphs/graph_setup.h"
#include "link/line_state.h"
#include "link/status_text.h"
#include "model/parameter_model.h"
#include "model/sensor_limits.h"
#include "spectrum/spectrum_buffers.h"
#include "ui/events.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

constexpr std::string_view kSetSelectionItem = "Set selection to ...";
constexpr std::string_view kResetSelectionItem = "Reset selection ...";
constexpr std::string_view kValueTitle = "VALUE!";
constexpr std::string_view kValuePrompt = "Insert a cell value!";
constexpr int kValueMaxLength = 19;
constexpr std::string_view kClearAllTitle = "ATTENTION!";
constexpr std::string_view kClearAllQuestion = "Do you really want to reset the table?";

// The spectrum page; pages above it are the videos' and the views'.
constexpr int kSpectrumPage = TABGRAPH_PAGE_SPEC;
constexpr int kStoredSpectrumColour = 0x008000;
constexpr std::size_t kStoredSpectraPerSet = 5;

// The exposure band of the active row on the 2D view's exposure graph.
constexpr double kExptUnits = 100.0;
constexpr double kExptShownMax = 50.0;
constexpr int kBandFrame = 0x00FF00;
constexpr int kBandFill = 0x80FF80;
constexpr double kBandLeft = 1.0;
constexpr double kBandRight = 100.0;
constexpr double kBandCursorX = 50.0;
constexpr int kBandCursor = 2;

// The press of TEACH during a loop already asked for this click's TEACH.
bool teachPressed = false;

// The RESET of the stored spectra: of the row, or of the whole table with
// the code of the set. Outside a loop it goes to the sensor as soon as the
// line is free; during one the loop sends it after its next frame.
void ResetStoredSpectra(bool wholeTable) {
  const int code = !wholeTable ? tRow : (paraSet == 0 ? RESET_ALL_SET0 : RESET_ALL_SET1);
  RunBetweenFrames(ResetOperation(code, paraSet));
}

void TeachCommit() {
  const bool nextRow = CtrlValue<int>(pTTAB, TTAB_BINSWnextRow) == 1;
  const int row = ActiveRow();
  tRow = static_cast<std::uint16_t>(row);
  // A press during a loop has queued this click's TEACH already.
  if (!teachPressed) RunBetweenFrames(TeachOperation(row, paraSet));
  teachPressed = false;
  int active = row;
  if (nextRow) {
    const int vectors = std::max<int>(ppset->Max_Vector_No, 1);
    active = (row + 1) % vectors;
  }
  ShowActiveRow(active);
}

void TeachPress() {
  // During a loop the press alone asks for the TEACH, of the row shown now.
  if (stop_flag == LOOP_IDLE) return;
  tRow = static_cast<std::uint16_t>(ActiveRow());
  RunBetweenFrames(TeachOperation(tRow, paraSet));
  teachPressed = true;
}

void ClearActiveRow() {
  const int row = ActiveRow();
  tRow = static_cast<std::uint16_t>(row);
  ShowClearedRow(row + 1);
  int active = row;
  if (CtrlValue<int>(pTTAB, TTAB_BINSWnextRow) == 1) {
    active = (row + 1) % kGridRows;
    double lastRow = 0.0;
    GetCtrlAttribute(pTTAB, TTAB_NUMrow, Attr::MaxValue, lastRow);
    // A row beyond the rows in use cannot be the active one: start again.
    if (active > lastRow) active = 0;
  }
  ShowActiveRow(active);
  ResetStoredSpectra(false);
}

void ClearWholeTable() {
  if (ConfirmPopup(std::string(kClearAllTitle), std::string(kClearAllQuestion)) != 1) return;
  for (int gridRow = 1; gridRow <= kGridRows; ++gridRow) ShowClearedRow(gridRow);
  ShowActiveRow(0);
  ResetStoredSpectra(true);
}

// The exposure band of the active row, as the live display draws it for a hit.
void ShowExposureBand(int row) {
  if (row < 0 || row >= static_cast<int>(TTABLE_ROWS)) return;
  const TeachRow& words = (*pttable)[static_cast<std::size_t>(row)];
  const double expt = words[EXPT] / kExptUnits;
  const double tol = words[EXPT_TOL] / kExptUnits;
  const double lo = std::max(expt - tol, 0.0);
  const double hi = std::min(expt + tol, kExptShownMax);
  const double m = std::min(expt, kExptShownMax);
  DeleteGraphPlot(pGraph2D, GRAPH2D_GRAPH2Dexpt, VAL_ALL_PLOTS, Redraw::Delayed);
  PlotRectangle(pGraph2D, GRAPH2D_GRAPH2Dexpt, kBandLeft, lo, kBandRight, hi, kBandFrame,
                kBandFill);
  SetGraphCursor(pGraph2D, GRAPH2D_GRAPH2Dexpt, kBandCursor, kBandCursorX, m);
  RefreshGraph(pGraph2D, GRAPH2D_GRAPH2Dexpt);
}

void ActiveRowChanged() {
  const int row = ActiveRow();
  MarkActiveGridRow(row + 1);
  tRow = static_cast<std::uint16_t>(row);
  ShowExposureBand(row);
}

void StoredSpectrumNow(int row, int set) {
  ShowStoredSpectrum(row, set);
}

void RowLabelClicked(int gridRow) {
  const int row = gridRow - 1;
  RunBetweenFrames(
      {StoredSpectrumNow, row, paraSet, Repeat::Each,
       "stored spectrum row " + std::to_string(gridRow) + (paraSet == 0 ? " SET0" : " SET1")});
  ShowActiveRow(row);
}

// The value typed for "Set selection to ...": a real number for the exposure
// columns, else an integer; as a scan reads it, leading blanks skipped and
// whatever follows the number ignored.
template <typename T>
std::optional<T> ScanNumber(std::string_view text) {
  const auto start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return std::nullopt;
  text.remove_prefix(start);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{}) return std::nullopt;
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

// The selection narrowed to its first column and shown so; nothing when it
// cannot be read or starts at a label.
std::optional<Rect> NarrowedSelection(int panel, int control) {
  Rect cells;
  if (GetTableSelection(panel, control, &cells) < 0) return std::nullopt;
  if (cells.width > 1) cells.width = 1;
  SetTableSelection(panel, control, cells);
  if (cells.top < 1 || cells.left < 1 || cells.height < 1) return std::nullopt;
  return cells;
}

int LastRow(const Rect& cells) {
  return std::min(cells.top + cells.height - 1, kGridRows);
}

bool RealColumn(int column) {
  return column == GridColumn(EXPT) || column == GridColumn(EXPT_TOL);
}

// Per column, what "Reset selection ..." writes; GROUP gets 1, not the
// cleared row's 0, and the colour column nothing.
std::optional<double> ResetValue(int column) {
  switch (column) {
    case GridColumn(EXPT):
      return 1.00;
    case GridColumn(TOL):
      return 40.0;
    case GridColumn(EXPT_TOL):
      return 0.50;
    case GridColumn(GROUP):
      return 1.0;
    case kGridColourColumn:
      return std::nullopt;
    default:
      return 1.0;
  }
}

}  // namespace

void AddTeachTableMenuItems() {
  NewCtrlMenuItem(pTTAB, TTAB_TABLEteach, kSetSelectionItem, -1, CC_GRIDSetSelectionTo, nullptr);
  NewCtrlMenuItem(pTTAB, TTAB_TABLEteach, kResetSelectionItem, -1, CC_GRIDResetSelection, nullptr);
}

void ShowStoredSpectrum(int row, int set) {
  // Only the first five vectors have a spectrum on the sensor to fetch.
  const bool stored = row >= 0 && static_cast<std::size_t>(row) < kStoredSpectraPerSet;
  if (stored) {
    GetSPECTRA(static_cast<std::uint16_t>(row), static_cast<std::uint16_t>(set));
    ShowStatusLine(szStatus.view());
  }
  int page = 0;
  GetActiveTabPage(pPA, PANEL_TABgraph, &page);
  if (page > kSpectrumPage) SetActiveTabPage(pPA, PANEL_TABgraph, kSpectrumPage);

  const StoredSpectrum* spectrum =
      stored ? FftSpec(static_cast<std::size_t>(row) + (set == 0 ? 0 : kStoredSpectraPerSet))
             : nullptr;
  std::array<double, SPECTRUM_LINES> line{};
  for (std::size_t i = 0; i < SPECTRUM_LINES; ++i) {
    spectra[i] = spectrum != nullptr ? (*spectrum)[i] : 0;
    line[i] = spectra[i];
  }
  for (const auto& [panel, graph] :
       {std::pair{pVisp, VISP_GRAPHSpectraSmall}, std::pair{pSpec, SPEC_GRAPHSpectra}}) {
    DeleteGraphPlot(panel, graph, VAL_ALL_PLOTS, Redraw::Delayed);
    PlotY(panel, graph, line, kStoredSpectrumColour, PlotStyle::Line, 1);
    RefreshGraph(panel, graph);
  }
}

int CC_TABLEteach(int, int, int event, void*, int eventData1, int) {
  if (event == EVENT_TABLE_ROW_COL_LABEL_CLICK && eventData1 >= 1 && eventData1 <= kGridRows) {
    RowLabelClicked(eventData1);
  }
  return 0;
}

int CC_ButtonTeach(int, int, int event, void*, int, int) {
  if (event == EVENT_LEFT_CLICK) TeachPress();
  if (event == EVENT_COMMIT) TeachCommit();
  return 0;
}

int CC_NUMrow(int, int, int event, void*, int, int) {
  if (event == EVENT_VAL_CHANGED) ActiveRowChanged();
  return 0;
}

int CC_NUMmaxvec(int, int, int event, void*, int, int) {
  if (event == EVENT_VAL_CHANGED) ApplyVectorLimit(LimitTexts::MaxVectorNo);
  return 0;
}

int CC_PICBTNclearTable(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  if (CtrlValue<int>(pTTAB, TTAB_BINSWclearAll) == 0) {
    ClearActiveRow();
  } else {
    ClearWholeTable();
  }
  return 0;
}

void CC_GRIDSetSelectionTo(int panel, int control, int, void*) {
  const std::optional<Rect> cells = NarrowedSelection(panel, control);
  if (!cells) return;
  std::string answer;
  if (PromptPopup(std::string(kValueTitle), std::string(kValuePrompt), answer, kValueMaxLength) <
          0 ||
      answer.empty()) {
    return;
  }
  double value = 0.0;
  if (RealColumn(cells->left)) {
    const std::optional<double> real = ScanNumber<double>(answer);
    if (!real) return;
    value = *real;
  } else {
    const std::optional<long long> integer = ScanNumber<long long>(answer);
    if (!integer) return;
    value = static_cast<double>(*integer);
  }
  // The colour column has no value: its row's GROUP takes it.
  const int column = cells->left == kGridColourColumn ? GridColumn(GROUP) : cells->left;
  for (int row = cells->top; row <= LastRow(*cells); ++row) {
    SetTableCellVal(panel, control, MakePoint(column, row), value);
  }
}

void CC_GRIDResetSelection(int panel, int control, int, void*) {
  const std::optional<Rect> cells = NarrowedSelection(panel, control);
  if (!cells) return;
  const std::optional<double> value = ResetValue(cells->left);
  if (!value) return;
  for (int row = cells->top; row <= LastRow(*cells); ++row) {
    SetTableCellVal(panel, control, MakePoint(cells->left, row), *value);
  }
}

void RegisterTeachTableCallbacks() {
  RegisterCallbacks({
      {"CC_TABLEteach", CC_TABLEteach},
      {"CC_ButtonTeach", CC_ButtonTeach},
      {"CC_NUMrow", CC_NUMrow},
      {"CC_NUMmaxvec", CC_NUMmaxvec},
      {"CC_PICBTNclearTable", CC_PICBTNclearTable},
  });
}
