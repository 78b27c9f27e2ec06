// The generate button of the connection page: the sensor's hardware data
// block and both parameter sets into a hardware info file.

#include "app/hardware_info.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "app/connection_tab.h"
#include "app/main_window.h"
#include "app/operation_queue.h"
#include "app/status_line.h"
#include "files/hardware_info_file.h"
#include "link/line_state.h"
#include "link/status_text.h"
#include "sensor/identify.h"
#include "ui/userint.h"

namespace {

constexpr std::string_view kFileName = "HardwareInfoFile.ini";
constexpr std::string_view kFileFilter = "*.ini";
constexpr std::string_view kFileTitle = "Generate Hardware Info File";
constexpr std::string_view kTextWriteFailed = "Writing [HW-INFO-FILE] failed!";

}  // namespace

namespace {

void Generate(int, int) {
  const LineHold hold;
  const auto dump = ReadHardwareDump();
  szStatus = dump.text;
  if (!dump) {
    ShowStatusLine(szStatus.view());
    return;
  }
  wbuf = dump.value;
  const std::string dataText = HardwareDataText(wbuf);

  std::string path;
  const int chosen = FileSelectPopup(proj_dir, std::string(kFileName), std::string(kFileFilter),
                                     std::string(kFileTitle), FileSelectMode::Save, path);
  if (chosen != VAL_NO_FILE_SELECTED && !path.empty()) {
    hwini_pathname = path;
    szSoftwareVersion = kSoftName;
    szSoftwareVersion += " ";
    szSoftwareVersion += kSoftBuildDate;
    if (WriteHardwareInfoFile(path, dataText) < 0) szStatus = kTextWriteFailed;
  }
  ShowStatusLine(szStatus.view());
}

}  // namespace

void GenerateHardwareInfoFile() {
  // A press while the line is held waits for it: no second exchange on it.
  RunOnFreeLine(Generate);
}

int CC_CBTNGenerateHardwareInfo(int panel, int control, int event, void*, int, int) {
  switch (event) {
    case EVENT_COMMIT:
      GenerateHardwareInfoFile();
      break;
    case EVENT_LEFT_CLICK:
      // Ends a running live loop before the commit arrives.
      StopLoops();
      break;
    case EVENT_RIGHT_CLICK:
      ShowConnHelp(panel, control);
      break;
    default:
      break;
  }
  return 0;
}
