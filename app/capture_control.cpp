// The window's captures of the line.

#include "app/capture_control.h"

#include <chrono>
#include <filesystem>
#include <memory>

#include "app/frame_log_window.h"
#include "app/main_window.h"
#include "app/status_line.h"
#include "files/capture_folder.h"
#include "files/line_capture.h"
#include "link/connection.h"
#include "link/identification.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

constexpr const char* kFileName = "capture.pcapng";
constexpr const char* kFileFilter = "*.pcapng";
constexpr const char* kFileTitle = "Capture the Line";
constexpr const char* kCaptureText = "CAPTURE...";
constexpr const char* kStopText = "STOP CAPTURE";
constexpr std::uint64_t kMegabyte = 1'000'000;

std::unique_ptr<LineCapture> fileCapture;        // the button's
std::unique_ptr<LineCapture> connectionCapture;  // the folder's

// The label follows fileCapture alone, so this has to run after each change of that pointer.
// Without a frame log panel there is no button to set.
void ShowButton() {
  const int panel = FrameLogPanel();
  if (panel <= 0) return;
  SetCtrlAttribute(panel, FRAMELOG_BTNlogCapture, Attr::LabelText,
                   std::string(fileCapture != nullptr ? kStopText : kCaptureText));
}

// Ends a capture; what it could not write is told in the connection log and
// returned.
std::string End(std::unique_ptr<LineCapture>& capture) {
  // Ending a capture that does not run does nothing and gives an empty text, so callers need not
  // check first.
  if (capture == nullptr) return {};
  capture->Stop();
  // The loss and the path are taken between Stop and reset, while the capture object still exists.
  const std::string lost = capture->LossText();
  if (!lost.empty()) AppendConnLog("Capture " + capture->Path() + " is not whole: " + lost);
  capture.reset();
  return lost;
}

std::int64_t NowMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void BeginConnectionCapture() {
  // The last connection's capture ends before the option is looked at, so it ends even when the
  // option has been switched off since.
  End(connectionCapture);
  int keep = 0;
  GetCtrlVal(pConn, CONN_CHECKcaptureKeep, keep);
  if (keep == 0) return;
  std::string folder;
  GetCtrlVal(pConn, CONN_STRINGcaptureFolder, folder);
  double limitMb = 0;
  GetCtrlVal(pConn, CONN_NUMcaptureLimit, limitMb);
  if (folder.empty()) {
    AppendConnLog("No capture: the folder for captures is not given");
    return;
  }
  // With an error code the check does not throw; a folder that cannot be examined counts as no
  // folder.
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    AppendConnLog("No capture: " + folder + " is no folder");
    return;
  }
  // The cast drops the fraction before the multiplication: 2.5 in the field gives 2 and so a limit
  // of 2'000'000 bytes.
  const auto limit = static_cast<std::uint64_t>(limitMb) * kMegabyte;
  const std::string path =
      (std::filesystem::path(folder) / CaptureFileName(NowMicroseconds())).string();
  // The folder is pruned once before the start, with size 0 because the new capture has written
  // nothing yet; afterSync repeats the call with the size the file has reached.
  PruneCaptureFolder(folder, limit, path, 0);
  CaptureWriter::Limits limits;
  // A single connection may fill the folder's whole room, the older ones
  // giving way as it grows.
  limits.maxBytes = limit;
  // Folder, path and limit are captured by value because the function is kept in limits and runs
  // after this one has returned.
  limits.afterSync = [folder, path, limit](std::uint64_t size) {
    PruneCaptureFolder(folder, limit, path, size);
  };
  std::string error;
  connectionCapture = LineCapture::Start(path, error, limits);
  // A failed start leaves the pointer null and is only logged, without a popup, so connecting goes
  // on undisturbed.
  if (connectionCapture == nullptr) AppendConnLog("No capture " + path + ": " + error);
}

void EndConnectionCapture() {
  End(connectionCapture);
}

void NoteIdentityInCaptures() {
  for (auto* capture : {fileCapture.get(), connectionCapture.get()}) {
    if (capture != nullptr) capture->NoteIdentity(szFirmwareVersion.view(), hwinfo);
  }
}

void StartCaptureFile(const std::string& path) {
  // The running capture is closed before the new one opens, which matters when both have the same
  // path. If the start then fails, no button capture is left.
  End(fileCapture);
  std::string error;
  fileCapture = LineCapture::Start(path, error);
  if (fileCapture == nullptr) {
    MessagePopup("ERROR!", "No capture: " + path + "\n" + error);
  } else if (szFirmwareVersion.size() > 0 && (rs232_con > 0 || tcp_con > 0)) {
    // The sensor on the line was identified before the capture began.
    fileCapture->NoteIdentity(szFirmwareVersion.view(), hwinfo);
  }
  // Reached after a failed start too, so that the button goes back to CAPTURE... when the former
  // capture has ended.
  ShowButton();
  RefreshFrameLog();
}

void StopCaptureFile() {
  // The path is fetched first: once End has reset the capture, CaptureFilePath returns an empty
  // string and the warning could not name the file.
  const std::string path = CaptureFilePath();
  const std::string lost = End(fileCapture);
  if (!lost.empty()) MessagePopup("WARNING!", "The capture " + path + " is not whole:\n" + lost);
  ShowButton();
  RefreshFrameLog();
}

bool CaptureFileRunning() {
  return fileCapture != nullptr;
}

std::string CaptureFilePath() {
  return fileCapture != nullptr ? fileCapture->Path() : std::string();
}

std::string ConnectionCapturePath() {
  return connectionCapture != nullptr ? connectionCapture->Path() : std::string();
}

void DiscardCaptures() {
  End(fileCapture);
  End(connectionCapture);
}

int CC_BTNlogCapture(int, int, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  // One button does both: while a capture runs, a click stops it without opening the file dialog.
  if (fileCapture != nullptr) {
    StopCaptureFile();
    return 0;
  }
  std::string path;
  const int chosen = FileSelectPopup(proj_dir, kFileName, kFileFilter, kFileTitle,
                                     FileSelectMode::Save, path, {true});
  if (chosen == VAL_NO_FILE_SELECTED || path.empty()) return 0;
  StartCaptureFile(path);
  return 0;
}
