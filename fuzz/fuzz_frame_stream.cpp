// The stream of frames the sensor sends by itself in trigger mode: frames
// built from the input, whole or damaged, with noise between them, handed to
// the stream in pieces of any size. Every frame the stream gives out must
// check out and its data must be cut and padded to the caller's buffer. When
// the noise holds no start byte and no frame is damaged, the stream must give
// out exactly the frames sent, in order.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <span>
#include <vector>

#include "link/frame.h"
#include "link/frame_stream.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

struct Frame {
  std::uint8_t order;
  std::uint16_t argument;
  std::vector<std::uint8_t> data;
};

std::vector<std::uint8_t> WireBytes(const Frame& f) {
  const auto length = static_cast<std::uint16_t>(f.data.size());
  std::vector<std::uint8_t> bytes = {FRAME_START,
                                     f.order,
                                     static_cast<std::uint8_t>(f.argument & 0xFF),
                                     static_cast<std::uint8_t>(f.argument >> 8),
                                     static_cast<std::uint8_t>(length & 0xFF),
                                     static_cast<std::uint8_t>(length >> 8),
                                     crc8Update(f.data, 0, f.data.size()),
                                     0};
  bytes[7] = crc8Update(bytes, 0, 7);
  bytes.insert(bytes.end(), f.data.begin(), f.data.end());
  return bytes;
}

// What the input says is sent: the bytes on the line and the frames among
// them that are whole. clean: nothing but those frames can be found in it.
struct Sent {
  std::vector<std::uint8_t> bytes;
  std::vector<Frame> frames;
  bool clean = true;
};

Sent BuildStream(FuzzedDataProvider& in) {
  Sent sent;
  while (in.remaining_bytes() > 0 && sent.bytes.size() < 4 * FrameStream::kCapacity) {
    switch (in.ConsumeIntegralInRange(0, 3)) {
      case 0: {
        const auto noise = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange(1, 64));
        sent.clean = sent.clean && std::ranges::find(noise, FRAME_START) == noise.end();
        sent.bytes.insert(sent.bytes.end(), noise.begin(), noise.end());
        break;
      }
      case 3: {
        Frame f{in.ConsumeIntegral<std::uint8_t>(), in.ConsumeIntegral<std::uint16_t>(), {}};
        f.data = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 64));
        std::vector<std::uint8_t> bytes = WireBytes(f);
        bytes[in.ConsumeIntegralInRange<std::size_t>(0, bytes.size() - 1)] ^=
            in.ConsumeIntegralInRange<std::uint8_t>(1, 255);
        sent.clean = false;
        sent.bytes.insert(sent.bytes.end(), bytes.begin(), bytes.end());
        break;
      }
      default: {
        Frame f{in.ConsumeIntegral<std::uint8_t>(), in.ConsumeIntegral<std::uint16_t>(), {}};
        f.data = in.ConsumeBytes<std::uint8_t>(
            in.ConsumeIntegralInRange<std::size_t>(0, FRAME_MAX_DATA));
        const std::vector<std::uint8_t> bytes = WireBytes(f);
        sent.bytes.insert(sent.bytes.end(), bytes.begin(), bytes.end());
        sent.frames.push_back(std::move(f));
        break;
      }
    }
  }
  return sent;
}

// A frame given out: its header is valid, and data holds as much of its data
// as fits, zeros behind.
void CheckGivenOut(const FrameHeader& header, std::span<const std::uint8_t> data) {
  const std::array<std::uint8_t, FRAME_HEADER_SIZE> bytes = {
      header.start,
      header.order,
      static_cast<std::uint8_t>(header.argument & 0xFF),
      static_cast<std::uint8_t>(header.argument >> 8),
      static_cast<std::uint8_t>(header.length & 0xFF),
      static_cast<std::uint8_t>(header.length >> 8),
      header.dataCheck,
      header.headerCheck};
  Check(HeaderBytesValid(bytes));
  const std::size_t held = std::min<std::size_t>(header.length, data.size());
  Check(std::all_of(data.begin() + static_cast<std::ptrdiff_t>(held), data.end(),
                    [](std::uint8_t b) { return b == 0; }));
  if (held == header.length) Check(crc8Update(data, 0, held) == header.dataCheck);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  // The caller's data buffer, and the sizes of the pieces the bytes come in:
  // up to one reply buffer each, as one read of the line brings.
  std::vector<std::uint8_t> buffer(in.ConsumeIntegralInRange<std::size_t>(0, FRAME_MAX_DATA));
  const auto largestPiece = in.ConsumeIntegralInRange<std::size_t>(1, FRAME_BUFFER_SIZE);
  std::minstd_rand pieces(in.ConsumeIntegral<std::uint32_t>());
  const Sent sent = BuildStream(in);

  FrameStream stream;
  std::size_t found = 0;
  for (std::size_t at = 0; at < sent.bytes.size();) {
    const std::size_t n =
        std::min<std::size_t>(1 + pieces() % largestPiece, sent.bytes.size() - at);
    stream.Append(std::span(sent.bytes).subspan(at, n));
    at += n;
    Check(stream.Pending() <= FrameStream::kCapacity);
    FrameHeader header{};
    while (stream.Next(header, buffer)) {
      CheckGivenOut(header, buffer);
      if (sent.clean) {
        Check(found < sent.frames.size());
        const Frame& f = sent.frames[found];
        Check(header.order == f.order && header.argument == f.argument &&
              header.length == f.data.size());
        const std::size_t held = std::min(f.data.size(), buffer.size());
        Check(std::equal(f.data.begin(), f.data.begin() + static_cast<std::ptrdiff_t>(held),
                         buffer.begin()));
      }
      ++found;
    }
  }
  if (sent.clean) Check(found == sent.frames.size() && stream.Pending() == 0);
  return 0;
}
