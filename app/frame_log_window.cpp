// The frame log window and its buttons.

#include "app/frame_log_window.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/capture_control.h"
#include "app/main_window.h"
#include "files/atomic_file.h"
#include "link/frame_log_text.h"
#include "link/frame_observer.h"
#include "ui/shortcuts.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

// How soon after a frame the window shows it: often enough to watch a live
// loop, seldom enough that showing costs the loop nothing worth measuring.
constexpr int kRefreshMs = 250;

constexpr const char* kFileName = "FrameLog.txt";
constexpr const char* kFileFilter = "*.txt";
constexpr const char* kFileTitle = "Save Frame Log";

// Zero stands for no window loaded, and DiscardFrameLog restores it so that a later opening loads
// the panel anew.
int pLog = 0;
// Made by the first successful load and kept by DiscardFrameLog, so the frames outlive the window;
// null until then.
std::unique_ptr<FrameLog> frameLog;
bool open = false;
bool paused = false;
// True from the posting of a refresh until RefreshFrameLog runs.
bool refreshPosted = false;
std::string savedNote;  // where the log was saved last, shown until it changes

// Frames that come while a refresh is pending neither post another nor put it off: with one every
// 10 ms, a single refresh after about 250 ms shows some 25 of them.
void PostRefresh() {
  if (refreshPosted) return;
  refreshPosted = true;
  PostDelayedCall([](void*) { RefreshFrameLog(); }, nullptr, kRefreshMs);
}

// The observer: a copy into the ring, and a refresh asked for once.
void RecordFrame(const FrameEvent& event) {
  // Needs no null test: the observer is set only while open is true, and OpenFrameLog sets that
  // after LoadWindow has made the log.
  frameLog->Add(event);
  PostRefresh();
}

// A change of open, or of paused while open, reaches the line only through this call.
void Watch() {
  SetFrameObserver(open && !paused ? RecordFrame : nullptr);
}

// The row is the frame's number in the log; one that Find no longer knows gives an empty cell.
std::string CellText(std::uint64_t row, int column) {
  const FrameRecord* frame = frameLog != nullptr ? frameLog->Find(row) : nullptr;
  if (frame == nullptr) return {};
  return FrameLogCell(*frame, static_cast<FrameLogColumn>(column), frameLog->Epoch());
}

bool RightAligned(FrameLogColumn column) {
  return column == FrameLogColumn::Time || column == FrameLogColumn::Argument ||
         column == FrameLogColumn::Length || column == FrameLogColumn::RoundTrip;
}

bool LoadWindow() {
  if (pLog > 0) return true;
  const int panel = LoadPanel(0, kUirFile, PANELframeLog);
  if (panel < 0) {
    MessagePopup("ERROR!", std::string("The frame log is missing from the user-interface file ") +
                               kUirFile + ".\nReinstall the program.");
    return false;
  }
  // Set only after a successful load, so a failed one is tried again at the next opening.
  pLog = panel;
  if (frameLog == nullptr) frameLog = std::make_unique<FrameLog>();
  std::vector<ListColumn> columns;
  for (int c = 0; c < FRAME_LOG_COLUMNS; ++c) {
    const auto column = static_cast<FrameLogColumn>(c);
    columns.push_back({std::string(FrameLogCaption(column)), std::string(FrameLogWidest(column)),
                       RightAligned(column)});
  }
  // The list gets CellText instead of finished texts, so the cells are read from frameLog.
  SetListColumns(pLog, FRAMELOG_LISTframes, columns, CellText);
  NewPanelShortcut(pLog, kFrameLogKeys, [](int) { CloseFrameLog(); });
  SetPanelPos(pLog, VAL_AUTO_CENTER, VAL_AUTO_CENTER);
  return true;
}

void ShowCount() {
  std::string text = std::to_string(frameLog->Size()) + " frames kept, at most " +
                     std::to_string(FrameLog::kCapacity);
  if (paused) text += " - PAUSED";
  if (CaptureFileRunning()) text += " - capturing to " + CaptureFilePath();
  if (!savedNote.empty()) text += " - " + savedNote;
  SetCtrlVal(pLog, FRAMELOG_TEXTframeCount, text);
}

void ShowSelectedBytes() {
  // A negative row means no selection and must be caught before the cast, which would turn -1 into
  // a huge frame number.
  std::int64_t row = -1;
  GetListSelectedRow(pLog, FRAMELOG_LISTframes, &row);
  const FrameRecord* frame = row >= 0 ? frameLog->Find(static_cast<std::uint64_t>(row)) : nullptr;
  if (frame == nullptr) {
    ResetTextBox(pLog, FRAMELOG_TEXTBOXframeBytes, "");
    return;
  }
  const std::string title = "Frame " + std::to_string(row) + ", " +
                            FrameLogCell(*frame, FrameLogColumn::Direction, frameLog->Epoch()) +
                            ", " + FrameLogCell(*frame, FrameLogColumn::Order, frameLog->Epoch()) +
                            ", " +
                            FrameLogCell(*frame, FrameLogColumn::Outcome, frameLog->Epoch()) + ": ";
  ResetTextBox(pLog, FRAMELOG_TEXTBOXframeBytes, title + FrameLogHex(*frame));
}

void SaveLog() {
  std::string path;
  const int chosen = FileSelectPopup(proj_dir, kFileName, kFileFilter, kFileTitle,
                                     FileSelectMode::Save, path, {true});
  if (chosen == VAL_NO_FILE_SELECTED || path.empty() || frameLog == nullptr) return;
  // A negative result is the negated error number, hence the sign change for strerror.
  const int r = WriteFileAtomically(path, FrameLogText(*frameLog));
  if (r < 0) {
    MessagePopup("ERROR!", "Frame log not saved: " + path + "\n" + std::strerror(-r));
    return;
  }
  savedNote = "saved to " + path;
  if (pLog > 0) ShowCount();
}

}  // namespace

// The refresh comes before the panel is displayed, so the window appears with the frames already
// kept.
void OpenFrameLog() {
  if (!LoadWindow()) return;
  open = true;
  Watch();
  RefreshFrameLog();
  DisplayPanel(pLog);
  SetActivePanel(pLog);
}

void CloseFrameLog() {
  open = false;
  Watch();
  if (pLog > 0) HidePanel(pLog);
}

bool FrameLogOpen() {
  return open;
}

void AddFrameLogShortcut() {
  NewPanelShortcut(pPA, kFrameLogKeys, [](int) { OpenFrameLog(); });
}

// Watching ends before the panel goes, and the zeroed handle makes a refresh still pending return
// without touching the list.
void DiscardFrameLog() {
  open = false;
  Watch();
  if (pLog > 0) DiscardPanel(pLog);
  pLog = 0;
  // A window loaded anew starts as its file has it: not paused.
  paused = false;
  savedNote.clear();
}

int FrameLogPanel() {
  return pLog;
}

const FrameLog* ShownFrameLog() {
  return frameLog.get();
}

void RefreshFrameLog() {
  // Cleared ahead of the early return: a refresh falling due after the window was discarded would
  // otherwise leave the flag set, and PostRefresh would never post again.
  refreshPosted = false;
  if (pLog <= 0 || frameLog == nullptr) return;
  SetListRows(pLog, FRAMELOG_LISTframes, frameLog->First(), frameLog->Size());
  ShowCount();
}

int CC_CBTNFrameLog(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) OpenFrameLog();
  return 0;
}

int CC_PANELframeLog(int, int, int event, void*, int, int) {
  if (event == EVENT_CLOSE) CloseFrameLog();
  return 0;
}

int CC_LISTframes(int, int, int event, void*, int, int) {
  if (event == EVENT_VAL_CHANGED) ShowSelectedBytes();
  return 0;
}

int CC_BTNlogPause(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_COMMIT) {
    paused = CtrlValue<int>(panel, control) != 0;
    Watch();
    // Called directly because a paused log receives no frames whose refresh would update the line.
    ShowCount();
  }
  return 0;
}

int CC_BTNlogClear(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT && frameLog != nullptr) {
    frameLog->Clear();
    savedNote.clear();
    // Emptied here because RefreshFrameLog renews only the list and the count, not the bytes of
    // the picked frame.
    ResetTextBox(pLog, FRAMELOG_TEXTBOXframeBytes, "");
    RefreshFrameLog();
  }
  return 0;
}

int CC_BTNlogSave(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) SaveLog();
  return 0;
}
