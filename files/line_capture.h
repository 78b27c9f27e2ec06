#pragma once
// A capture of the line: every frame the exchange tells its watchers, sent
// and received, damaged and unasked ones too, written to a capture file
// (files/capture_file.h) with the line it went over and, once identification
// has read it, the sensor's identity. Both front ends start one the same way.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "files/capture_file.h"
#include "link/frame_observer.h"
#include "link/identification.h"

class LineCapture {
 public:
  LineCapture(const LineCapture&) = delete;
  LineCapture& operator=(const LineCapture&) = delete;
  // Stops watching; what is queued is written and the file closed.
  ~LineCapture();

  // Starts watching the line into a new capture file at path, the line as it
  // is set now (its kind and settings go into the file's header). nullptr
  // when the file cannot be made, error naming the reason.
  static std::unique_ptr<LineCapture> Start(const std::string& path, std::string& error,
                                            CaptureWriter::Limits limits = {});

  // The sensor's identity as a note: its version text and hardware record.
  void NoteIdentity(std::string_view versionText, const HardwareInfo& hardware);

  // Stops watching and closes the file; a capture stopped stays stopped.
  void Stop();

  // What was lost, in words for the operator, or "" when every frame is in
  // the file: "3 frames not in the capture (its queue was full)".
  [[nodiscard]] std::string LossText() const;
  [[nodiscard]] const std::string& Path() const { return writer_->Path(); }
  [[nodiscard]] std::uint64_t Size() const { return writer_->Size(); }

 private:
  explicit LineCapture(std::unique_ptr<CaptureWriter> writer);
  static void Watch(void* context, const FrameEvent& event);
  [[nodiscard]] std::int64_t WallMicroseconds(std::int64_t frameClock) const;

  std::unique_ptr<CaptureWriter> writer_;
  std::int64_t clockStart_ = 0;  // FrameClockNow at the start
  std::int64_t wallStart_ = 0;   // the same moment, microseconds since 1970
  bool watching_ = false;
};

// The line as a capture's header names it, from the line's settings now:
// kind "tcp" or "serial", settings "host:port" or "device baud 8N1".
CaptureHeader CaptureHeaderOfLine();

// The sensor's identity as a capture's note: "key=value" lines, keys "sensor.*".
std::string IdentityNoteText(std::string_view versionText, const HardwareInfo& hardware);
