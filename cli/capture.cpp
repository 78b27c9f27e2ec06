#include "cli/capture.h"

#include <memory>
#include <string>

#include "files/line_capture.h"

namespace {

std::unique_ptr<LineCapture> capture;

}  // namespace

Outcome StartCapture(const Options& options) {
  if (options.captureFile.empty()) return Succeeded();
  std::string error;
  capture = LineCapture::Start(options.captureFile, error);
  if (capture == nullptr) {
    return Failure(ExitStatus::FileError, "cannot write the capture \"" + options.captureFile +
                                              "\": " + error +
                                              "; check the path and its folder's permissions");
  }
  return Succeeded();
}

void NoteCapturedIdentity(const Identity& identity) {
  if (capture != nullptr) capture->NoteIdentity(identity.version.text, identity.hardware.info);
}

Outcome EndCapture(Outcome outcome) {
  if (capture == nullptr) return outcome;
  capture->Stop();
  const std::string lost = capture->LossText();
  const std::string path = capture->Path();
  capture.reset();
  if (lost.empty()) return outcome;
  const std::string message = "the capture \"" + path + "\" is not whole: " + lost;
  if (outcome.status == ExitStatus::Done) {
    return Failure(ExitStatus::FileError, message + "; check the disk it is written to");
  }
  WriteNotice(message);
  return outcome;
}
