#pragma once
// The capture file: a connection as it happened on the wire, every frame
// sent and received with its time and direction, in pcapng (the format
// Wireshark and plant IT tools read), laid out byte by byte in the README.
//
// CaptureWriter is fed on the line's thread and writes on a thread of its
// own; ReadCapture reads a capture back, one cut short by a crash or a power
// loss up to its last whole frame. The library stands on common/ and the
// captured frame alone, so that the simulator can replay a capture too.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/unique_fd.h"
#include "link/captured_frame.h"

// The user link type the frames are written under (LINKTYPE_USER0).
inline constexpr std::uint16_t kCaptureLinkType = 147;
// The version byte of each packet's pseudo-header.
inline constexpr std::uint8_t kCaptureVersion = 1;
// Bytes of the pseudo-header before each frame: version, kind, outcome, 0.
inline constexpr std::size_t kCapturePseudoHeader = 4;
// The file name ending the window's capture dialog offers.
inline constexpr std::string_view kCaptureExtension = ".pcapng";

// What a capture says about itself besides its frames.
struct CaptureHeader {
  std::string program;                 // the program and its version: "VELMAR-Vudad 2.0.6"
  std::string lineKind;                // "tcp" or "serial" (or what the writer was given)
  std::string lineSettings;            // "127.0.0.1:5000", "/dev/ttyS0 115200 8N1"
  std::int64_t startMicroseconds = 0;  // the first packet's time, since 1970 (UTC)
};

// Builds the bytes of the blocks, for the writer and for tests that make
// damaged files. Each returns whole blocks, padded and with both lengths.
std::vector<std::uint8_t> CaptureSectionBlocks(const CaptureHeader& header);
// One frame as an enhanced packet block; time: microseconds since 1970.
std::vector<std::uint8_t> CapturePacketBlock(std::int64_t time, CapturedKind kind,
                                             FrameOutcome outcome,
                                             std::span<const std::uint8_t> bytes);

struct CaptureContents {
  bool readable = false;  // false: no capture at all (error says why)
  std::string error;      // why not readable, or why it was cut
  CaptureHeader header;
  // Every frame in the order written; Note frames carry UTF-8 text. Times
  // count from the first packet.
  std::vector<CapturedFrame> frames;
  // The sensor's identity as the last Note with it said ("" when none did).
  std::string identity;
  bool cut = false;         // the file ends inside a block, or a block is damaged
  std::uint64_t cutAt = 0;  // the byte offset of the first block not read whole
};

// Reads the capture at path. A file that is no capture of this program's
// kind (another byte order, link type or file altogether) is not readable;
// a capture cut short yields every whole block before the cut.
CaptureContents ReadCapture(const std::string& path);
// The same from bytes in memory.
CaptureContents ReadCaptureBytes(std::span<const std::uint8_t> bytes);

// Writes a capture. Add() copies the frame into a bounded queue and returns;
// the writer's thread writes whole blocks (each with one write, so a capture
// cut by a crash or a power loss reads up to its last whole frame) and
// flushes the file to the disk at least once a second.
class CaptureWriter {
 public:
  struct Limits {
    std::size_t queueFrames = 4096;  // frames waiting to be written, at most
    std::uint64_t maxBytes = 0;      // 0: no limit; else the file stops at this size
    // Called on the writer's thread after each flush to the disk, with the
    // file's size then (a folder of captures keeps its own limit with it).
    std::function<void(std::uint64_t)> afterSync;
  };

  // What was lost, and why.
  struct Losses {
    std::uint64_t overflowed = 0;  // frames that found the queue full
    std::uint64_t notWritten = 0;  // frames past the size limit or after a write error
    std::string writeError;        // why the file could not be written on (errno text)
  };

  CaptureWriter(const CaptureWriter&) = delete;
  CaptureWriter& operator=(const CaptureWriter&) = delete;
  // Writes what is queued, flushes and closes.
  ~CaptureWriter();

  // Creates (or empties) the file at path and writes its header. nullptr on
  // failure, error naming the reason.
  static std::unique_ptr<CaptureWriter> Open(const std::string& path, const CaptureHeader& header,
                                             Limits limits, std::string& error);
  static std::unique_ptr<CaptureWriter> Open(const std::string& path, const CaptureHeader& header,
                                             std::string& error) {
    return Open(path, header, Limits{}, error);
  }

  // Queues a frame; time: microseconds since 1970. Never blocks on the disk.
  // A frame that finds the queue full is counted, and the capture says how
  // many were lost once there is room again.
  void Add(std::int64_t time, CapturedKind kind, FrameOutcome outcome,
           std::span<const std::uint8_t> bytes);

  // Waits until everything queued so far is written and on the disk.
  void Flush();
  // Ends the writing: the queue is written, the file flushed and closed.
  void Close();

  [[nodiscard]] Losses LossesSoFar() const;
  // Bytes written to the file so far.
  [[nodiscard]] std::uint64_t Size() const;
  [[nodiscard]] const std::string& Path() const { return path_; }

 private:
  struct Slot {
    std::int64_t time = 0;
    CapturedKind kind = CapturedKind::Sent;
    FrameOutcome outcome = FrameOutcome::Sent;
    std::vector<std::uint8_t> bytes;  // its room taken once, reused
  };

  CaptureWriter(std::string path, UniqueFd fd, Limits limits);
  void Run();
  void WriteBlock(const std::vector<std::uint8_t>& block);

  std::string path_;
  UniqueFd fd_;
  Limits limits_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;     // the writer: frames wait, or closing
  std::condition_variable written_;  // Flush(): the queue has been written
  std::vector<Slot> ring_;
  std::size_t head_ = 0;  // next slot to write
  std::size_t count_ = 0;
  std::uint64_t queued_ = 0;   // frames ever queued
  std::uint64_t flushed_ = 0;  // frames written and on the disk
  std::uint64_t overflowedUnsaid_ = 0;
  bool closing_ = false;
  bool flushWanted_ = false;
  Losses losses_;
  std::uint64_t size_ = 0;
  bool stopped_ = false;  // the size limit or a write error ended the writing
  std::thread thread_;
};
