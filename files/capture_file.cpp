/*
 * Writes captured frames as pcapng blocks and reads them back. The block builders append to a byte
 * vector; CaptureWriter::Add copies frames into a ring of slots under the mutex, and the thread in
 * Run turns them into a batch of blocks, writes it, syncs it and then gives the slots back. Losses
 * and the size limit are recorded in the capture itself as Note packets. ReadCaptureBytes walks
 * the blocks in order, keeps the frames of its own link type and stops at the first damaged block
 * with what it has so far.
 */
#include "files/capture_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>

#include "common/little_endian.h"

namespace {

// pcapng block types, option codes and flags (all little-endian here).
constexpr std::uint32_t kSectionHeader = 0x0A0D0D0A;
constexpr std::uint32_t kByteOrderMagic = 0x1A2B3C4D;
// The magic as it looks when a big-endian file is loaded as little-endian. The section header's
// type reads the same in both orders, so the magic is what tells them apart.
constexpr std::uint32_t kByteOrderSwapped = 0x4D3C2B1A;
constexpr std::uint32_t kInterfaceDescription = 1;
constexpr std::uint32_t kEnhancedPacket = 6;
constexpr std::uint16_t kOptEnd = 0;
constexpr std::uint16_t kShbUserAppl = 4;
constexpr std::uint16_t kIfName = 2;
constexpr std::uint16_t kIfDescription = 3;
constexpr std::uint16_t kIfTsresol = 9;
constexpr std::uint16_t kEpbFlags = 2;
constexpr std::uint32_t kInbound = 1;
constexpr std::uint32_t kOutbound = 2;
constexpr std::uint8_t kMicroseconds = 6;  // if_tsresol: 10^-6 s

// Room kept below the size limit for the note that says the limit was reached.
constexpr std::uint64_t kLimitNoteRoom = 256;
// Checked once per pass of Run, not by a timer of its own, so a sync comes at the first pass after
// the second is over.
constexpr auto kSyncEvery = std::chrono::seconds(1);
constexpr auto kWakeEvery = std::chrono::milliseconds(100);

// Low byte first: 0x1234 is stored as 34 12. Put32 keeps the same order by putting its low half
// first.
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFFU));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, static_cast<std::uint16_t>(v & 0xFFFFU));
  Put16(out, static_cast<std::uint16_t>(v >> 16));
}

// Pads by the size of the whole vector, not of the block, so a block must begin at a multiple of
// 4. Whole blocks keep this true, which lets Run append many to one batch.
void Pad4(std::vector<std::uint8_t>& out) {
  while (out.size() % 4 != 0) out.push_back(0);
}

void PutOption(std::vector<std::uint8_t>& out, std::uint16_t code,
               std::span<const std::uint8_t> value) {
  // The length field holds the size without the padding: "tcp" is stored with length 3 and one
  // zero byte, 8 bytes in all with the option's head.
  Put16(out, code);
  Put16(out, static_cast<std::uint16_t>(value.size()));
  out.insert(out.end(), value.begin(), value.end());
  Pad4(out);
}

// An empty text writes no option at all, and the reader then leaves that header field empty.
void PutTextOption(std::vector<std::uint8_t>& out, std::uint16_t code, std::string_view text) {
  if (text.empty()) return;
  // An option holds at most 65535 bytes; the texts here are a line long.
  text = text.substr(0, 0xFFFC);
  PutOption(out, code, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Starts a block: its type and a total length filled in by EndBlock.
std::size_t BeginBlock(std::vector<std::uint8_t>& out, std::uint32_t type) {
  // An offset is returned rather than a pointer, because the vector may move its storage while the
  // block grows.
  const std::size_t start = out.size();
  Put32(out, type);
  Put32(out, 0);
  return start;
}

void EndBlock(std::vector<std::uint8_t>& out, std::size_t start) {
  // The 4 added is the trailing length field, which is not in the vector yet. A packet with an
  // empty frame has 8 bytes of head, 20 of fixed fields, 4 of pseudo-header, 8 of flags and 4 of
  // end option, so its total is 44 + 4 = 48.
  const auto total = static_cast<std::uint32_t>(out.size() - start + 4);
  Put32(out, total);
  // Taken only after the trailing length is appended, since that append may move the storage the
  // span points into.
  const std::span<std::uint8_t> length(out.data() + start + 4, 4);
  StoreLe16(length, 0, static_cast<std::uint16_t>(total & 0xFFFFU));
  StoreLe16(length, 2, static_cast<std::uint16_t>(total >> 16));
}

void AppendPacketBlock(std::vector<std::uint8_t>& out, std::int64_t time, CapturedKind kind,
                       FrameOutcome outcome, std::span<const std::uint8_t> bytes) {
  const std::size_t start = BeginBlock(out, kEnhancedPacket);
  const auto ts = static_cast<std::uint64_t>(time);
  // The pseudo-header counts as packet data, the padding does not: a 5-byte frame gives 9 here,
  // followed by 3 zero bytes.
  const auto length = static_cast<std::uint32_t>(kCapturePseudoHeader + bytes.size());
  Put32(out, 0);  // the one interface
  // The high half of the timestamp comes first, although each half is itself little-endian.
  // ReadCaptureBytes joins them in the same order.
  Put32(out, static_cast<std::uint32_t>(ts >> 32));
  Put32(out, static_cast<std::uint32_t>(ts & 0xFFFFFFFFU));
  Put32(out, length);
  Put32(out, length);
  out.push_back(kCaptureVersion);
  out.push_back(static_cast<std::uint8_t>(kind));
  out.push_back(static_cast<std::uint8_t>(outcome));
  out.push_back(0);
  out.insert(out.end(), bytes.begin(), bytes.end());
  Pad4(out);
  // A Note keeps 0, no direction, as it never was on the wire.
  std::uint32_t flags = 0;
  if (kind == CapturedKind::Sent) {
    flags = kOutbound;
  } else if (kind != CapturedKind::Note) {
    flags = kInbound;
  }
  std::vector<std::uint8_t> value;
  Put32(value, flags);
  PutOption(out, kEpbFlags, value);
  Put16(out, kOptEnd);
  Put16(out, 0);
  EndBlock(out, start);
}

std::int64_t NowMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string ErrnoText(int error) {
  return std::strerror(error);
}

// Writes all of bytes; 0, or the errno of the failure.
int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  // write may take fewer bytes than asked or be interrupted by a signal, so the loop goes on with
  // whatever is left.
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return 0;
}

// --- reading ---

struct Interface {
  std::uint16_t linkType = 0;
  std::uint8_t tsresol = kMicroseconds;
};

// A timestamp in the interface's units as microseconds; false when the
// resolution is one no writer uses (beyond 10^-18 or 2^-63).
bool ToMicroseconds(std::uint64_t ts, std::uint8_t tsresol, std::int64_t& out) {
  // The top bit picks the base, the other seven bits the exponent. With 9 (nanoseconds) 1500000000
  // is divided by 10 three times to 1500000; with 0x8A (2^-10 s) 2048 becomes 2048 * 1000000 /
  // 1024 = 2000000.
  const unsigned exponent = tsresol & 0x7FU;
  if ((tsresol & 0x80U) != 0) {
    if (exponent > 63) return false;
    out = static_cast<std::int64_t>(static_cast<long double>(ts) * 1e6L /
                                    static_cast<long double>(std::uint64_t{1} << exponent));
    return true;
  }
  if (exponent > 18) return false;
  std::uint64_t scaled = ts;
  for (unsigned e = exponent; e < 6; ++e) scaled *= 10;
  for (unsigned e = 6; e < exponent; ++e) scaled /= 10;
  out = static_cast<std::int64_t>(scaled);
  return true;
}

std::string OptionText(std::span<const std::uint8_t> value) {
  std::string text(value.begin(), value.end());
  // A writer may end its strings with a zero byte.
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

// Calls take(code, value) for each option in bytes, up to the end option.
template <typename Take>
void ForEachOption(std::span<const std::uint8_t> bytes, Take take) {
  std::size_t at = 0;
  while (at + 4 <= bytes.size()) {
    const std::uint16_t code = LoadLe16(bytes, at);
    const std::uint16_t length = LoadLe16(bytes, at + 2);
    // An option that claims more bytes than are left ends the walk quietly; the options before it
    // have already been handed over.
    if (code == kOptEnd || at + 4 + length > bytes.size()) return;
    take(code, bytes.subspan(at + 4, length));
    // Steps over the padding as well: a length of 3 moves on by 4 + 4 bytes.
    at += 4 + ((length + 3U) & ~3U);
  }
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::vector<std::uint8_t> CaptureSectionBlocks(const CaptureHeader& header) {
  std::vector<std::uint8_t> out;
  std::size_t start = BeginBlock(out, kSectionHeader);
  Put32(out, kByteOrderMagic);
  Put16(out, 1);
  Put16(out, 0);
  Put32(out, 0xFFFFFFFFU);  // section length not given
  Put32(out, 0xFFFFFFFFU);
  PutTextOption(out, kShbUserAppl, header.program);
  Put16(out, kOptEnd);
  Put16(out, 0);
  EndBlock(out, start);

  // This block is interface 0 of the section, the number AppendPacketBlock writes into each
  // packet, so it has to come before the packets.
  start = BeginBlock(out, kInterfaceDescription);
  Put16(out, kCaptureLinkType);
  Put16(out, 0);
  Put32(out, 0);  // no snapshot length: every byte is kept
  PutTextOption(out, kIfName, header.lineKind);
  PutTextOption(out, kIfDescription, header.lineSettings);
  const std::uint8_t resolution[] = {kMicroseconds};
  PutOption(out, kIfTsresol, resolution);
  Put16(out, kOptEnd);
  Put16(out, 0);
  EndBlock(out, start);
  return out;
}

std::vector<std::uint8_t> CapturePacketBlock(std::int64_t time, CapturedKind kind,
                                             FrameOutcome outcome,
                                             std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> out;
  AppendPacketBlock(out, time, kind, outcome, bytes);
  return out;
}

CaptureContents ReadCaptureBytes(std::span<const std::uint8_t> bytes) {
  CaptureContents contents;
  std::vector<Interface> interfaces;
  bool section = false;
  bool started = false;
  bool ownLinkType = false;
  std::size_t at = 0;
  // Marks the cut at the block now being looked at. The loop is then left and the checks at the
  // end still run, so the frames read before the cut are kept and the capture can still be
  // readable.
  const auto cutHere = [&](std::string why) {
    contents.cut = true;
    contents.cutAt = at;
    contents.error = std::move(why);
  };
  while (at < bytes.size()) {
    // 12 bytes are the smallest block: type, length and the repeated length. With that many left,
    // the three words read below lie inside the data.
    if (bytes.size() - at < 12) {
      cutHere("the file ends inside a block");
      break;
    }
    const std::uint32_t type = LoadLe32(bytes, at);
    const std::uint32_t total = LoadLe32(bytes, at + 4);
    if (!section) {
      if (type != kSectionHeader) {
        contents.error = "not a pcapng file";
        return contents;
      }
      // The magic is looked at before the length is judged, because in the other byte order the
      // length would be misread and the file called damaged instead.
      const std::uint32_t magic = LoadLe32(bytes, at + 8);
      if (magic == kByteOrderSwapped) {
        contents.error =
            "a pcapng file in big-endian byte order, which this program does not write";
        return contents;
      }
      if (magic != kByteOrderMagic) {
        contents.error = "not a pcapng file";
        return contents;
      }
    }
    if (total < 12 || total % 4 != 0) {
      if (!section) {
        contents.error = "not a pcapng file";
        return contents;
      }
      cutHere("a damaged block");
      break;
    }
    // at is below the size here, so the subtraction cannot wrap.
    if (total > bytes.size() - at) {
      if (!section) {
        contents.error = "the file ends inside its first block";
        return contents;
      }
      cutHere("the file ends inside a block");
      break;
    }
    const auto block = bytes.subspan(at, total);
    // The length is repeated at the end of a block; a mismatch shows that the block is not whole
    // or that its first length is wrong.
    if (LoadLe32(block, total - 4) != total) {
      if (!section) {
        contents.error = "not a pcapng file";
        return contents;
      }
      cutHere("a damaged block");
      break;
    }
    const auto body = block.subspan(8, total - 12);
    if (type == kSectionHeader) {
      if (body.size() < 16) {
        contents.error = "not a pcapng file";
        return contents;
      }
      section = true;
      // Interface numbers start again at 0 in each section.
      interfaces.clear();
      ForEachOption(body.subspan(16), [&](std::uint16_t code, auto value) {
        if (code == kShbUserAppl) contents.header.program = OptionText(value);
      });
    } else if (type == kInterfaceDescription && body.size() >= 8) {
      Interface face;
      face.linkType = LoadLe16(body, 0);
      const bool ours = face.linkType == kCaptureLinkType;
      ForEachOption(body.subspan(8), [&](std::uint16_t code, auto value) {
        if (code == kIfTsresol && value.size() >= 1) face.tsresol = value[0];
        if (ours && code == kIfName) contents.header.lineKind = OptionText(value);
        if (ours && code == kIfDescription) contents.header.lineSettings = OptionText(value);
      });
      ownLinkType = ownLinkType || ours;
      // Interfaces of other link types are kept too, because packets name an interface by its
      // position in this list.
      interfaces.push_back(face);
    } else if (type == kEnhancedPacket && body.size() >= 20) {
      const std::uint32_t id = LoadLe32(body, 0);
      const std::uint64_t ts =
          (static_cast<std::uint64_t>(LoadLe32(body, 4)) << 32) | LoadLe32(body, 8);
      const std::uint32_t captured = LoadLe32(body, 12);
      std::int64_t time = 0;
      // The order of these tests matters: the id is checked before it is used as an index, and the
      // captured length before the pseudo-header bytes at 20 and 21 are read. A packet that fails
      // any of them is skipped and does not count as a cut.
      if (id < interfaces.size() && interfaces[id].linkType == kCaptureLinkType &&
          captured <= body.size() - 20 && captured >= kCapturePseudoHeader &&
          body[20] == kCaptureVersion &&
          body[21] <= static_cast<std::uint8_t>(CapturedKind::Note) &&
          ToMicroseconds(ts, interfaces[id].tsresol, time)) {
        // The first packet accepted sets the zero of the time scale, even when it is a Note.
        if (!started) {
          contents.header.startMicroseconds = time;
          started = true;
        }
        CapturedFrame frame;
        frame.microseconds = time - contents.header.startMicroseconds;
        frame.kind = static_cast<CapturedKind>(body[21]);
        frame.outcome = static_cast<FrameOutcome>(body[22]);
        const auto data = body.subspan(20 + kCapturePseudoHeader, captured - kCapturePseudoHeader);
        frame.bytes.assign(data.begin(), data.end());
        if (frame.kind == CapturedKind::Note) {
          const std::string_view text(reinterpret_cast<const char*>(frame.bytes.data()),
                                      frame.bytes.size());
          // The notes Run adds begin with "capture.", so they never replace the identity.
          if (StartsWith(text, "sensor.")) contents.identity = std::string(text);
        }
        contents.frames.push_back(std::move(frame));
      }
    }
    // Blocks of other kinds (statistics, name resolution, comments a tool
    // added) say nothing about the frames.
    at += total;
  }
  if (!section) {
    contents.error = "an empty file";
    return contents;
  }
  // A file that ends before any interface block passes this check and is a readable capture
  // without frames.
  if (!interfaces.empty() && !ownLinkType) {
    contents.error = "no frames of this program's link type";
    return contents;
  }
  contents.readable = true;
  return contents;
}

CaptureContents ReadCapture(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    CaptureContents contents;
    contents.error = "cannot be opened: " + ErrnoText(errno);
    return contents;
  }
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  if (in.bad()) {
    CaptureContents contents;
    contents.error = "cannot be read: " + ErrnoText(errno);
    return contents;
  }
  return ReadCaptureBytes(bytes);
}

// --- writing ---

CaptureWriter::CaptureWriter(std::string path, UniqueFd fd, Limits limits)
    : path_(std::move(path)), fd_(std::move(fd)), limits_(limits) {
  // At least 2 slots: Run wakes at half the ring, and half of 1 is 0, which would keep its wait
  // condition true and the thread spinning.
  ring_.resize(limits_.queueFrames < 2 ? 2 : limits_.queueFrames);
}

std::unique_ptr<CaptureWriter> CaptureWriter::Open(const std::string& path,
                                                   const CaptureHeader& header, Limits limits,
                                                   std::string& error) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!fd.valid()) {
    error = ErrnoText(errno);
    return nullptr;
  }
  const std::vector<std::uint8_t> blocks = CaptureSectionBlocks(header);
  if (const int e = WriteAll(fd.get(), blocks); e != 0) {
    error = ErrnoText(e);
    return nullptr;
  }
  ::fdatasync(fd.get());
  std::unique_ptr<CaptureWriter> writer(new CaptureWriter(path, std::move(fd), limits));
  // Set without the lock because the thread does not run yet. The blocks are also written and
  // synced before it starts, so the first batch lands behind a complete header.
  writer->size_ = blocks.size();
  // The thread holds a plain pointer to the writer. That is sound because the destructor goes
  // through Close, which joins the thread before the members are destroyed.
  writer->thread_ = std::thread([w = writer.get()] { w->Run(); });
  return writer;
}

CaptureWriter::~CaptureWriter() {
  Close();
}

void CaptureWriter::Add(std::int64_t time, CapturedKind kind, FrameOutcome outcome,
                        std::span<const std::uint8_t> bytes) {
  std::lock_guard lock(mutex_);
  // Frames that come after Close has begun are dropped and not counted. This also lets Run finish,
  // as the queue can no longer grow.
  if (closing_) return;
  if (count_ == ring_.size()) {
    // Two counters for one event: the one in losses_ is the running total, the other is what no
    // note in the file has told yet, and Run sets it back to 0.
    ++losses_.overflowed;
    ++overflowedUnsaid_;
    wake_.notify_one();
    return;
  }
  // The slot after the last one queued, wrapped round: in a ring of 4 with head_ 3 and count_ 2 it
  // is slot 1.
  Slot& slot = ring_[(head_ + count_) % ring_.size()];
  slot.time = time;
  slot.kind = kind;
  slot.outcome = outcome;
  slot.bytes.assign(bytes.begin(), bytes.end());
  ++count_;
  ++queued_;
  // The writer wakes on its own every kWakeEvery; it is woken early only
  // when the queue fills, so most frames cost no system call.
  if (count_ == ring_.size() / 2) wake_.notify_one();
}

void CaptureWriter::Flush() {
  std::unique_lock lock(mutex_);
  if (!thread_.joinable()) return;
  // Only frames queued before this call are waited for, so a steady stream of new ones cannot hold
  // the caller.
  const std::uint64_t target = queued_;
  flushWanted_ = true;
  wake_.notify_one();
  written_.wait(lock, [&] { return flushed_ >= target || !thread_.joinable(); });
}

void CaptureWriter::Close() {
  {
    // The lock is given up before the join, since Run needs the mutex to finish. A second call
    // finds no joinable thread and returns, so the destructor may follow an explicit Close.
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) return;
    closing_ = true;
    wake_.notify_one();
  }
  thread_.join();
  fd_.close();
}

CaptureWriter::Losses CaptureWriter::LossesSoFar() const {
  std::lock_guard lock(mutex_);
  return losses_;
}

std::uint64_t CaptureWriter::Size() const {
  std::lock_guard lock(mutex_);
  return size_;
}

// Call it without holding mutex_, which it takes itself, and on the writer's thread alone. That
// thread is the only one to change stopped_, so it may be read here unlocked. The slow write
// happens outside the lock, and Add is not held up by the disk.
void CaptureWriter::WriteBlock(const std::vector<std::uint8_t>& block) {
  if (stopped_) return;
  if (const int e = WriteAll(fd_.get(), block); e != 0) {
    std::lock_guard lock(mutex_);
    losses_.writeError = ErrnoText(e);
    stopped_ = true;
    return;
  }
  std::lock_guard lock(mutex_);
  size_ += block.size();
}

void CaptureWriter::Run() {
  std::vector<std::uint8_t> batch;
  auto lastSync = std::chrono::steady_clock::now();
  std::int64_t lastTime = NowMicroseconds();
  std::unique_lock lock(mutex_);
  for (;;) {
    // The condition is tested before sleeping, so a notice sent while the last batch was being
    // written is not lost. When the wait times out, the pass goes on with whatever is queued, be
    // it a single frame.
    wake_.wait_for(lock, kWakeEvery, [&] {
      return closing_ || flushWanted_ || count_ >= ring_.size() / 2 || overflowedUnsaid_ > 0;
    });
    // A snapshot for this pass. count_ itself stays as it is until the end, so Add sees the taken
    // slots as occupied and cannot overwrite them.
    const std::size_t taken = count_;
    const std::size_t first = head_;
    const std::uint64_t lost = std::exchange(overflowedUnsaid_, 0);
    const bool flush = std::exchange(flushWanted_, false);
    const bool closing = closing_;
    const std::uint64_t size = size_;
    const bool stopped = stopped_;
    lock.unlock();

    // The slots taken stay the writer's until it gives them back below, so
    // they are read here without the lock.
    batch.clear();
    std::uint64_t notWritten = 0;
    bool limitReached = false;
    for (std::size_t i = 0; i < taken; ++i) {
      const Slot& slot = ring_[(first + i) % ring_.size()];
      if (stopped || limitReached) {
        ++notWritten;
        continue;
      }
      const std::size_t before = batch.size();
      AppendPacketBlock(batch, slot.time, slot.kind, slot.outcome, slot.bytes);
      // The block is built first and measured after. With a limit of 1000, a size of 700 and a
      // block of 48, 700 + 48 + 256 = 1004 is too much, so the block is cut off the batch again,
      // and it and the rest of the frames taken count as not written.
      if (limits_.maxBytes > 0 && size + batch.size() + kLimitNoteRoom > limits_.maxBytes) {
        batch.resize(before);
        limitReached = true;
        ++notWritten;
        continue;
      }
      lastTime = slot.time;
    }
    if (lost > 0 && !stopped) {
      // Said where the gap is: after the frames that made it into the queue.
      const std::string text =
          "capture.lost=" + std::to_string(lost) + "\ncapture.why=the capture's queue was full";
      AppendPacketBlock(batch, lastTime, CapturedKind::Note, FrameOutcome::Sent,
                        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
    if (limitReached) {
      const std::string text = "capture.stopped=the size limit of " +
                               std::to_string(limits_.maxBytes) + " bytes was reached";
      AppendPacketBlock(batch, lastTime, CapturedKind::Note, FrameOutcome::Sent,
                        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
    if (!batch.empty()) WriteBlock(batch);
    const auto now = std::chrono::steady_clock::now();
    if (flush || closing || now - lastSync >= kSyncEvery) {
      ::fdatasync(fd_.get());
      lastSync = now;
      // Runs without the lock, so the callback may ask for Size() or LossesSoFar(). It must not
      // call Flush() or Close(), which wait for this very thread.
      if (limits_.afterSync) limits_.afterSync(size + batch.size());
    }

    lock.lock();
    // Set after the note has been written, because WriteBlock does nothing once stopped_ is true.
    // Later passes still empty the queue but only count the frames.
    if (limitReached) stopped_ = true;
    losses_.notWritten += notWritten;
    // The slots are given back here under the lock: in a ring of 8 with head_ 6 and 4 taken, head_
    // becomes 2. Frames added meanwhile stay in count_ for the next pass.
    head_ = (head_ + taken) % ring_.size();
    count_ -= taken;
    // Frames that arrived during the write are left out: with 10 ever queued and 3 still waiting,
    // flushed_ is 7. Frames dropped after a stop do count, so Flush() does not wait for them in
    // vain.
    if (flush || closing) flushed_ = queued_ - count_;
    written_.notify_all();
    // closing was read at the start of the pass, so frames or losses that came in since then get
    // one more pass before the thread ends.
    if (closing && count_ == 0 && overflowedUnsaid_ == 0) break;
  }
}
