#include "files/settings_capture.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

constexpr std::string_view kCapture = "CAPTURE";
constexpr std::string_view kKeep = "Keep";
constexpr std::string_view kFolder = "Folder";
constexpr std::string_view kLimit = "Limit MB";
constexpr std::size_t kTextBuffer = 4096;
constexpr int kStartLimitMb = 1000;
constexpr int kMaxLimitMb = 100000;

}  // namespace

void ReadCaptureSettings(const IniText& store) {
  std::int32_t keep = 0;
  const bool on = Ini_GetInt(store, kCapture, kKeep, &keep) > 0 && keep == 1;
  SetCtrlVal(pConn, CONN_CHECKcaptureKeep, on ? 1 : 0);
  std::string folder;
  if (Ini_GetStringIntoBuffer(store, kCapture, kFolder, &folder, kTextBuffer) > 0) {
    SetCtrlVal(pConn, CONN_STRINGcaptureFolder, folder);
  }
  std::int32_t limit = 0;
  if (Ini_GetInt(store, kCapture, kLimit, &limit) > 0 && limit >= 1 && limit <= kMaxLimitMb) {
    SetCtrlVal(pConn, CONN_NUMcaptureLimit, static_cast<double>(limit));
  }
}

void PutCaptureSettings(const IniText& store) {
  int keep = 0;
  GetCtrlVal(pConn, CONN_CHECKcaptureKeep, keep);
  std::string folder;
  GetCtrlVal(pConn, CONN_STRINGcaptureFolder, folder);
  double limit = kStartLimitMb;
  GetCtrlVal(pConn, CONN_NUMcaptureLimit, limit);
  const int limitMb = static_cast<int>(limit);
  if (keep == 0 && folder.empty() && limitMb == kStartLimitMb) return;
  Ini_PutInt(store, kCapture, kKeep, keep != 0 ? 1 : 0);
  Ini_PutString(store, kCapture, kFolder, folder);
  Ini_PutInt(store, kCapture, kLimit, limitMb);
}
