// GET and SEND of the current parameter set and its teach table, the memory
// target radio buttons and the set switch.

#include "app/transfer.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "app/audit_notice.h"
#include "app/help_popup.h"
#include "app/main_window.h"
#include "app/operation_queue.h"
#include "app/panel_mapping.h"
#include "app/send_preview.h"
#include "app/status_line.h"
#include "common/scoped_flag.h"
#include "files/audit_trail.h"
#include "files/parameter_file.h"
#include "link/line_state.h"
#include "link/status_text.h"
#include "model/parameter_model.h"
#include "sensor/transfer.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

std::string para_pathname;
std::int32_t target = RAM;

namespace {

constexpr std::string_view kParaFileName = "VELMARpara.ini";
constexpr std::string_view kParaFileFilter = "*.ini";
constexpr std::string_view kParaFileTitle = "VELMAR-Series Parameter-File";

constexpr std::string_view kTextWaitingGet = "Waiting for parameter-frame ...";
constexpr std::string_view kTextWaitingSend = "Transmit parameter-frame ...";
constexpr std::string_view kTextFileNotRead = "Parameter not read from file!";
constexpr std::string_view kTextFileRead = "Parameter read from file!";
constexpr std::string_view kTextFileSaveFailed = "Parameter saving to file failed!";
constexpr std::string_view kTextFileSaved = "Parameter saved to file!";
constexpr std::string_view kTextFileNotSaved = "Parameter not saved to file!";
constexpr std::string_view kTextNotSent = "Parameter not sent!";
constexpr std::string_view kOverwriteTitle = "ATTENTION!";
constexpr std::string_view kOverwriteQuestion = "Parameter-File already exists - overwrite ?";
// One line to the sensor: a transfer asked for while another runs on it is
// refused (the clicks themselves wait for the line instead).
constexpr std::string_view kTextGetRefused = "Sensor line busy - GET refused, please try again!";
constexpr std::string_view kTextSendRefused = "Sensor line busy - SEND refused, please try again!";

// Help popup offsets from the control's rectangle.
constexpr int kGetHelpUp = 40;
constexpr int kSendHelpUp = 25;
constexpr int kButtonHelpGap = 10;
constexpr int kSwitchHelpUp = 40;
constexpr int kSwitchHelpGap = 20;

// A GET or SEND pair is under way: the records of a set are in flux until it
// ends, so nothing else may read the panels into them or switch the set.
bool transferRunning = false;

void ShowSzStatus() {
  ShowStatusLine(szStatus.view());
}

ParameterSet& SetRecord(std::uint16_t set) {
  return set == 0 ? pset0 : pset1;
}
TeachTable& TableRecord(std::uint16_t set) {
  return set == 0 ? ttable0 : ttable1;
}

void HelpBeside(int panel, int control, int up, int gap) {
  int top = 0, left = 0, height = 0, width = 0;
  GetCtrlBoundingRect(panel, control, &top, &left, &height, &width);
  ShowHelpPopup(panel, control, top - up, left + width + gap);
}

bool SensorTarget(std::int32_t where) {
  return where != DATFILE;
}

Memory SensorMemory(std::int32_t where) {
  return where == EEPROM ? Memory::Eeprom : Memory::Ram;
}

// The parameter file the operator chooses: its path, empty when none, and
// whether it exists already.
struct ParaFile {
  std::string path;
  bool exists = false;
};

ParaFile ChooseParaFile(FileSelectMode mode) {
  std::string path;
  FileSelectOptions options;
  options.restrictExtension = true;
  const int chosen =
      FileSelectPopup(proj_dir, std::string(kParaFileName), std::string(kParaFileFilter),
                      std::string(kParaFileTitle), mode, path, options);
  if (chosen == VAL_NO_FILE_SELECTED || path.empty()) return {};
  para_pathname = path;
  return {path, chosen == VAL_EXISTING_FILE_SELECTED};
}

// The line is held by a transfer, or (outside a loop, whose own deferral
// serves the sensor's targets) by anything: the command waits for it.
bool MustWaitForLine() {
  return transferRunning || (SensorTarget(target) && stop_flag == LOOP_IDLE && SensorLineBusy());
}

// How the connection log names a waiting GET or SEND: "SEND RAM SET0".
std::string TransferName(std::string_view what, std::int32_t where, int set) {
  std::string name(what);
  name += where == EEPROM ? " EEPROM" : where == DATFILE ? " FILE" : " RAM";
  name += set == 0 ? " SET0" : " SET1";
  return name;
}

void GetNow(int where, int set) {
  PushGET(where, static_cast<std::uint16_t>(set));
}

// What SEND changes in the sensor's memory, read and shown before it
// writes; the operator's no sends nothing. A line that is in use now is left
// to PushSEND, which refuses it and says so.
bool PreviewAllowsSend(std::int32_t where, std::uint16_t set) {
  if (ExchangeInProgress() || transferRunning) return true;
  const ScopedFlag busy(transferRunning);
  TargetChanges changes;
  {
    const LineHold hold;
    changes = ChangesInSensor(SensorMemory(where), set);
  }
  if (ConfirmSend(SensorMemory(where), set, changes)) return true;
  DropBeforeSend();
  ShowStatusLine(kTextNotSent);
  return false;
}

void SendNow(int where, int set) {
  const auto s = static_cast<std::uint16_t>(set);
  if (SensorTarget(where) && SendPreviewChosen() && !PreviewAllowsSend(where, s)) return;
  PushSEND(where, s);
}

void GetCommit(int, int) {
  if (MustWaitForLine()) {
    RunOnFreeLine(GetCommit);
    return;
  }
  if (target == DATFILE) {
    const std::string path = ChooseParaFile(FileSelectMode::Load).path;
    if (path.empty()) {
      ShowStatusLine(kTextFileNotRead);
      return;
    }
    // A file refused anywhere changes nothing and must not be reported as
    // read, nor overwrite unsent edits on the panels; the log says why.
    if (const auto refused = ReadParaFromIniFile(path)) {
      ShowStatusLine(kTextFileNotRead);
      AppendConnLog(ParaFileRefusalText(path, *refused));
      return;
    }
    ShowStatusLine(kTextFileRead);
  }
  // A second GET of the same target and set while one waits is that one.
  RunBetweenFrames({GetNow, target, paraSet, Repeat::Merge, TransferName("GET", target, paraSet)});
}

void SaveParaFile() {
  const auto [path, exists] = ChooseParaFile(FileSelectMode::Save);
  if (path.empty()) {
    ShowStatusLine(kTextFileSaveFailed);
    return;
  }
  if (exists) {
    if (ConfirmPopup(std::string(kOverwriteTitle),
                     OverwriteQuestion(std::string(kOverwriteQuestion), path)) != 1) {
      ShowStatusLine(kTextFileNotSaved);
      return;
    }
    ShowStatusLine(WriteParaToIniFile(path) < 0 ? kTextFileSaveFailed : kTextFileSaved);
    return;
  }
  // A new file says nothing when written; a failed write must not pass unseen.
  if (WriteParaToIniFile(path) < 0) ShowStatusLine(kTextFileSaveFailed);
}

void SendCommit(int, int) {
  // Reading the panels now would overwrite a set that a transfer is filling,
  // or that the transfer waiting on the line is about to replace.
  if (MustWaitForLine()) {
    RunOnFreeLine(SendCommit);
    return;
  }
  GetPanelValues(ppset, pttable);
  if (target == DATFILE) {
    SaveParaFile();
    return;
  }
  // The panels were read into the set just now: a second SEND of the same
  // target and set while one waits sends them with it.
  RunBetweenFrames(
      {SendNow, target, paraSet, Repeat::Merge, TransferName("SEND", target, paraSet)});
}

// Switching off the button that is on falls back to RAM.
int TargetButton(int panel, int control, int event, std::int32_t where) {
  if (event != EVENT_VAL_CHANGED) return 0;
  int on = 0;
  GetCtrlVal(panel, control, on);
  SelectTarget(on != 0 ? where : RAM);
  return 0;
}

// Shows set `value` (0 or 1) and makes it the current one.
void SwitchSet(int value, int) {
  if (value == 0) {
    SelectParameterSet(0);
    SetPanelValues(&pset0, &ttable0);
  } else {
    // Both sets must agree on how input IN0 chooses between them.
    pset1.Ext_Trigger_Mode = pset0.Ext_Trigger_Mode;
    SelectParameterSet(1);
    SetPanelValues(&pset1, &ttable1);
  }
}

void ReturnToSet0Now(int triggerMode, int) {
  const auto mode = static_cast<std::uint16_t>(triggerMode);
  if (paraSet == 0) {
    // Set 0 is shown already: set 1 takes the mode now, set 0 when its
    // panels are read back.
    pset1.Ext_Trigger_Mode = mode;
    SetCtrlVal(pPA, PANEL_BINSWpset, 0);
    return;
  }
  GetPanelValues(&pset1, &ttable1);
  pset1.Ext_Trigger_Mode = mode;
  pset0.Ext_Trigger_Mode = mode;
  SetCtrlVal(pPA, PANEL_BINSWpset, 0);
  SwitchSet(0, 0);
}

}  // namespace

void ReturnToSet0(std::uint16_t triggerMode) {
  if (transferRunning || OperationWaiting(SwitchSet)) {
    // After the transfer and after a set switch clicked before.
    RunOnFreeLine(ReturnToSet0Now, triggerMode);
    return;
  }
  ReturnToSet0Now(triggerMode, 0);
}

void SelectTarget(std::int32_t where) {
  target = where;
  SetCtrlVal(pPA, PANEL_RBTRam, where == RAM ? 1 : 0);
  SetCtrlVal(pPA, PANEL_RBTEeprom, where == EEPROM ? 1 : 0);
  SetCtrlVal(pPA, PANEL_RBTFile, where == DATFILE ? 1 : 0);
}

int PushGET(std::int32_t where, std::uint16_t set) {
  set = set == 0 ? 0 : 1;
  if (SensorTarget(where)) {
    if (ExchangeInProgress() || transferRunning) {
      // szStatus belongs to the waiting exchange: only the display is written.
      ShowStatusLine(kTextGetRefused);
      return -1;
    }
    int r = 0;
    {
      const ScopedFlag busy(transferRunning);
      const LineHold hold;
      const auto first = GetParameterSet(SensorMemory(where), set);
      if (!first) {
        szStatus = first.text;
        r = -1;
      } else {
        SetRecord(set) = first.value.set;
        if (set == 0) {
          szStatus = first.text;
          ShowSzStatus();
        }
        const auto second = GetTeachTable(first.value.replyOrder, set);
        szStatus = second.text;
        if (second) TableRecord(set) = second.value;
        r = second ? 1 : -1;
      }
    }
    if (r == 1) SetPanelValues(&SetRecord(set), &TableRecord(set));
    ShowSzStatus();
    return r;
  }
  SetPanelValues(&SetRecord(set), &TableRecord(set));
  return 1;
}

void PushSEND(std::int32_t where, std::uint16_t set) {
  set = set == 0 ? 0 : 1;
  if (ExchangeInProgress() || transferRunning) {
    ShowStatusLine(kTextSendRefused);
    return;
  }
  const ScopedFlag busy(transferRunning);
  const LineHold hold;
  if (!AuditAllowsChange("SEND")) return;
  const auto before = ReadBeforeSend(SensorMemory(where), set);
  const auto first = SendParameterSet(SensorMemory(where), set, SetRecord(set));
  szStatus = first.text;
  const auto sent =
      first ? SendTeachTable(first.value, set, TableRecord(set)) : FailureOf<Done>(first);
  if (first) szStatus = sent.text;
  TellAudit(
      LogSend(IdentifiedSensor(), SensorMemory(where), set, before, WorkingCopyOf(set), sent));
  ShowSzStatus();
}

int CC_BTNGet(int panel, int control, int event, void*, int, int) {
  switch (event) {
    case EVENT_LEFT_CLICK:
      ShowStatusLine(kTextWaitingGet);
      break;
    case EVENT_RIGHT_CLICK:
      HelpBeside(panel, control, kGetHelpUp, kButtonHelpGap);
      break;
    case EVENT_COMMIT:
      GetCommit(0, 0);
      break;
    default:
      break;
  }
  return 0;
}

int CC_BTNSend(int panel, int control, int event, void*, int, int) {
  switch (event) {
    case EVENT_LEFT_CLICK:
      ShowStatusLine(kTextWaitingSend);
      break;
    case EVENT_RIGHT_CLICK:
      HelpBeside(panel, control, kSendHelpUp, kButtonHelpGap);
      break;
    case EVENT_COMMIT:
      SendCommit(0, 0);
      break;
    default:
      break;
  }
  return 0;
}

int CC_RBTRam(int panel, int control, int event, void*, int, int) {
  return TargetButton(panel, control, event, RAM);
}

int CC_RBTEeprom(int panel, int control, int event, void*, int, int) {
  return TargetButton(panel, control, event, EEPROM);
}

int CC_RBTFile(int panel, int control, int event, void*, int, int) {
  return TargetButton(panel, control, event, DATFILE);
}

int CC_BINSWpset(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) {
    HelpBeside(panel, control, kSwitchHelpUp, kSwitchHelpGap);
    return 0;
  }
  if (event != EVENT_VAL_CHANGED) return 0;
  int value = 0;
  GetCtrlVal(panel, control, value);
  if (transferRunning) {
    // The set a transfer is moving stays the current one until it ends.
    RunOnFreeLine(SwitchSet, value);
    return 0;
  }
  SwitchSet(value, 0);
  return 0;
}
