// A recording read into the window's cloud.

#include "app/cloud_records.h"

#include <filesystem>

#include "app/main_window.h"
#include "app/status_line.h"
#include "app/window_cloud.h"
#include "common/grouped_number.h"
#include "files/evidence_file.h"
#include "ui/events.h"
#include "ui/userint.h"

namespace {

constexpr const char* kFileTitle = "Open Records for the Cloud";
// Empty until a file has been chosen; until then the dialog opens in proj_dir.
std::string lastDirectory;

void ChooseRecords() {
  std::string path;
  const int chosen = FileSelectPopup(lastDirectory.empty() ? proj_dir : lastDirectory, "", "*",
                                     kFileTitle, FileSelectMode::Load, path);
  if (chosen == VAL_NO_FILE_SELECTED || path.empty()) return;
  // Remembered before the file is read, so the next dialog opens in this folder even when the
  // recording turns out to be unreadable.
  lastDirectory = std::filesystem::path(path).parent_path().string();
  ShowStatusLine(OpenCloudRecords(path));
}

}  // namespace

std::string OpenCloudRecords(const std::string& path) {
  const EvidenceFileResult read = ReadEvidenceFile(path);
  if (!read.ok) return read.error;
  const EvidenceFile& file = read.file;
  FillWindowCloud(file.records, file.carries);
  // The first number is read back from the cloud after the filling and so counts what it kept; the
  // second counts what the file held.
  return GroupedNumber(WindowCloud().Size()) + " of " + GroupedNumber(file.records.size()) +
         " records of " + EvidenceFileKindName(file.kind) + " from " +
         std::filesystem::path(path).filename().string();
}

int CC_BTNcloudOpen(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) ChooseRecords();
  return 0;
}
