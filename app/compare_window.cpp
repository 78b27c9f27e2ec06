// The compare window: RAM, EEPROM and a parameter file side by side.

#include "app/compare_window.h"

#include <filesystem>
#include <string_view>
#include <vector>

#include "app/main_window.h"
#include "app/operation_queue.h"
#include "app/status_line.h"
#include "files/parameter_file.h"
#include "link/connection.h"
#include "link/line_state.h"
#include "model/parameter_differences.h"
#include "sensor/transfer.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

constexpr std::string_view kFileFilter = "*.ini";
constexpr std::string_view kFileTitle = "VELMAR-Series Parameter-File";
constexpr std::string_view kNotInFile = "(not in file)";
// A differing field: its row on a light red ground, its name in bold.
constexpr int kDifferingColour = 0xFFC0C0;
// Wide enough for the longest field name, "SET0 Spectra Area-Split".
constexpr int kFieldWidth = 170;

// Table columns count from 1. The values must stay consecutive, as Refresh loops from kRam to
// kFile and colours four columns starting at kField.
enum Column : int { kField = 1, kRam = 2, kEeprom = 3, kFile = 4 };

int pCompare = 0;
// Kept while the window is hidden, so reopening shows the last values until the sensor has been
// read again; DiscardCompare empties it.
CompareSides sides;
std::string ramFailure;
std::string eepromFailure;
int differing = 0;

bool Connected() {
  // Only 1 means an open line: a failed reopening after a baud-rate change leaves a negative error
  // code in rs232_con.
  return rs232_con == 1 || tcp_con == 1;
}

// The values of the sides that hold a field; a file that does not carry it holds none.
std::vector<std::uint16_t> Held(const ParameterField& field) {
  std::vector<std::uint16_t> values;
  for (const auto* side : {&sides.ram, &sides.eeprom, &sides.file}) {
    if (!*side) continue;
    if ((*side)->source.fileWordsOnly && !InEveryFile(field)) continue;
    values.push_back(ValueOf(**side, field));
  }
  return values;
}

// Comparing each value with the first is enough, since values that all equal the first equal each
// other. RAM 10, EEPROM 10 and file 12 differ; with one side or none held, nothing does.
bool Differs(const ParameterField& field) {
  const auto values = Held(field);
  for (const std::uint16_t v : values) {
    if (v != values.front()) return true;
  }
  return false;
}

std::string CellText(const std::optional<SensorParameters>& side, const ParameterField& field) {
  if (!side) return {};
  // The same test as in Held, so a cell that reads as not in the file is also left out of the
  // comparison.
  if (side->source.fileWordsOnly && !InEveryFile(field)) return std::string(kNotInFile);
  return FieldText(field, ValueOf(*side, field));
}

void ShowHeaders() {
  SetTableColumnAttribute(pCompare, COMPARE_TABLEcompare, kRam, Attr::LabelText,
                          std::string(sides.ram ? "RAM" : "RAM (not read)"));
  SetTableColumnAttribute(pCompare, COMPARE_TABLEcompare, kEeprom, Attr::LabelText,
                          std::string(sides.eeprom ? "EEPROM" : "EEPROM (not read)"));
  const std::string file = sides.file
                               ? std::filesystem::path(sides.file->source.path).filename().string()
                               : std::string("FILE (none)");
  SetTableColumnAttribute(pCompare, COMPARE_TABLEcompare, kFile, Attr::LabelText, file);
}

void Refresh() {
  // Counted before the panel is looked at, so DifferingFields is right even when a file is
  // compared while the window is not loaded.
  differing = 0;
  for (const ParameterField& f : ParameterFields()) differing += Differs(f) ? 1 : 0;
  if (pCompare <= 0) return;
  const bool onlyDifferences = CtrlValue<int>(pCompare, COMPARE_CHECKcompareOnly) != 0;
  std::vector<ParameterField> shown;
  for (const ParameterField& f : ParameterFields()) {
    const bool differs = Differs(f);
    // Rows beyond the grid's only where they differ, as the grid never shows them.
    const bool beyondGrid = f.place == ParameterPlace::TeachCell && f.row >= TTABLE_USED_ROWS;
    if (differs || (!onlyDifferences && !beyondGrid)) shown.push_back(f);
  }
  // The rows are built anew each time, because the checkbox and the sides held decide which fields
  // appear and how many.
  DeleteTableRows(pCompare, COMPARE_TABLEcompare, 1, -1);
  InsertTableRows(pCompare, COMPARE_TABLEcompare, 1, static_cast<int>(shown.size()));
  SetTableColumnAttribute(pCompare, COMPARE_TABLEcompare, kField, Attr::CtrlMode,
                          static_cast<int>(CtrlMode::Indicator));
  for (int c = kRam; c <= kFile; ++c) {
    SetTableColumnAttribute(pCompare, COMPARE_TABLEcompare, c, Attr::CtrlMode,
                            static_cast<int>(CtrlMode::Indicator));
  }
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const ParameterField& f = shown[i];
    // The list counts from 0 and the table from 1: shown[0] goes into row 1.
    const int row = static_cast<int>(i) + 1;
    SetTableCellVal(pCompare, COMPARE_TABLEcompare, MakePoint(kField, row), FieldName(f));
    SetTableCellVal(pCompare, COMPARE_TABLEcompare, MakePoint(kRam, row), CellText(sides.ram, f));
    SetTableCellVal(pCompare, COMPARE_TABLEcompare, MakePoint(kEeprom, row),
                    CellText(sides.eeprom, f));
    SetTableCellVal(pCompare, COMPARE_TABLEcompare, MakePoint(kFile, row), CellText(sides.file, f));
    if (!Differs(f)) continue;
    // One row high and four columns wide from kField, so the whole row is coloured and not just
    // the side that deviates.
    SetTableCellRangeAttribute(pCompare, COMPARE_TABLEcompare, MakeRect(row, kField, 1, 4),
                               Attr::TextBgColor, kDifferingColour);
    SetTableCellAttribute(pCompare, COMPARE_TABLEcompare, MakePoint(kField, row), Attr::TextBold,
                          1);
  }
  ShowHeaders();
  std::string state = differing == 0   ? std::string("no field differs")
                      : differing == 1 ? std::string("1 field differs")
                                       : std::to_string(differing) + " fields differ";
  SetCtrlVal(pCompare, COMPARE_TEXTcompareState, state);
}

// Both memories, both sets with their tables, while nothing else uses the line.
void ReadSensorNow(int, int) {
  // Gives up without touching the sides when an exchange is under way; the window then keeps what
  // it showed.
  if (ExchangeInProgress()) return;
  {
    // The hold covers both reads, so nothing else gets the line between RAM and EEPROM. The block
    // ends it before the logging and the redrawing, which do not need the line.
    const LineHold hold;
    for (const Memory memory : {Memory::Ram, Memory::Eeprom}) {
      ParameterSource source;
      source.memory = ParameterMemoryOf(memory);
      auto answer = ReadSensorParameters(memory, source);
      auto& side = memory == Memory::Ram ? sides.ram : sides.eeprom;
      std::string& failure = memory == Memory::Ram ? ramFailure : eepromFailure;
      if (answer) {
        side = std::move(answer.value);
        failure.clear();
      } else {
        // A failed read empties its side, so that values from an earlier read do not pass for
        // current ones. The other memory is still read, and each keeps its own failure text.
        side.reset();
        failure = answer.text;
      }
    }
  }
  for (const std::string* failure : {&ramFailure, &eepromFailure}) {
    if (!failure->empty()) {
      // Comparing the addresses tells which of the two texts this is, and so which memory to name.
      AppendConnLog("COMPARE: " + std::string(failure == &ramFailure ? "RAM" : "EEPROM") +
                    " not read: " + *failure);
    }
  }
  Refresh();
}

void ReadSensor() {
  if (!Connected()) {
    // Without a line, both memory sides are emptied rather than left showing a sensor that is no
    // longer connected. The file side stays.
    sides.ram.reset();
    sides.eeprom.reset();
    Refresh();
    return;
  }
  // Handed to the operation queue rather than called directly, as a running loop may be using the
  // line.
  RunBetweenFrames({ReadSensorNow, 0, 0, Repeat::Merge, "COMPARE READ"});
}

// Loads the panel once and sets its column width and position then; a window that was only hidden
// comes back where it was left.
bool LoadWindow() {
  if (pCompare > 0) return true;
  const int panel = LoadPanel(0, kUirFile, PANELcompare);
  if (panel < 0) {
    MessagePopup("ERROR!", std::string("The compare window is missing from the user-interface "
                                       "file ") +
                               kUirFile + ".\nReinstall the program.");
    return false;
  }
  pCompare = panel;
  SetTableColumnAttribute(pCompare, COMPARE_TABLEcompare, kField, Attr::Width, kFieldWidth);
  SetPanelPos(pCompare, VAL_AUTO_CENTER, VAL_AUTO_CENTER);
  return true;
}

void ChooseFile() {
  std::string path;
  FileSelectOptions options;
  options.restrictExtension = true;
  const int chosen = FileSelectPopup(proj_dir, "", std::string(kFileFilter),
                                     std::string(kFileTitle), FileSelectMode::Load, path, options);
  // Cancelling the dialog leaves the file side as it is.
  if (chosen == VAL_NO_FILE_SELECTED || path.empty()) return;
  CompareWithFile(path);
}

}  // namespace

void OpenCompare() {
  if (!LoadWindow()) return;
  // The table is filled with the sides already held before the window appears. Reading the sensor
  // comes last and refreshes the table again with its results.
  Refresh();
  DisplayPanel(pCompare);
  SetActivePanel(pCompare);
  ReadSensor();
}

void CloseCompare() {
  if (pCompare > 0) HidePanel(pCompare);
}

void DiscardCompare() {
  // The handle and everything held go together, so a window loaded later starts with no sides, no
  // failure texts and a count of 0.
  if (pCompare > 0) DiscardPanel(pCompare);
  pCompare = 0;
  sides = {};
  ramFailure.clear();
  eepromFailure.clear();
  differing = 0;
}

int ComparePanel() {
  return pCompare;
}

const CompareSides& ComparedSides() {
  return sides;
}

int DifferingFields() {
  return differing;
}

bool CompareWithFile(const std::string& path) {
  // The file is read into a local value and becomes the file side only once accepted, so a refused
  // file leaves the earlier one in the comparison.
  SensorParameters value = DefaultSensorParameters();
  if (const auto refused = ReadParaFile(path, value)) {
    AppendConnLog(ParaFileRefusalText(path, *refused));
    // Replaces the count of differing fields until the next Refresh writes it again.
    if (pCompare > 0) SetCtrlVal(pCompare, COMPARE_TEXTcompareState, "file refused, see log");
    return false;
  }
  sides.file = std::move(value);
  Refresh();
  return true;
}

int CC_CBTNCompare(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) OpenCompare();
  return 0;
}

int CC_PANELcompare(int, int, int event, void*, int, int) {
  if (event == EVENT_CLOSE) CloseCompare();
  return 0;
}

int CC_BTNcompareRead(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) ReadSensor();
  return 0;
}

int CC_BTNcompareFile(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) ChooseFile();
  return 0;
}

int CC_CHECKcompareOnly(int, int, int event, void*, int, int) {
  // The checkbox only changes which rows are listed, so the table is rebuilt from the sides held
  // without reading the sensor.
  if (event == EVENT_COMMIT) Refresh();
  return 0;
}
