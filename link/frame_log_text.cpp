/*
 * Turns kept frame records into text: single table cells, a hex view of one frame, and the whole
 * log as tab-separated lines. The log text is assembled from the same cell function that serves a
 * single cell, so both show a value alike. A record may hold fewer bytes than the frame had, or a
 * frame that broke off early, so header fields are read only after a test that their bytes were
 * kept. No state is held between calls; the caller hands in the epoch that times are counted from.
 */
#include "link/frame_log_text.h"

#include <array>
#include <cstdlib>
#include <span>

#include "common/little_endian.h"
#include "link/frame.h"

namespace {

struct ColumnText {
  std::string_view caption;
  std::string_view widest;
};

// Indexed by the FrameLogColumn value, so the rows must stand in the enum's order. The second text
// is a sample of the widest content; nothing here cuts a cell to it.
constexpr std::array<ColumnText, FRAME_LOG_COLUMNS> kColumns = {{
    {"TIME [ms]", "99999999.999"},
    {"DIR", "in, unasked"},
    {"ORDER", "XFLASH_ERASE (180)"},
    {"ARG", "65535"},
    {"LEN", "2040"},
    {"HEADER", "HEADER"},
    {"DATA", "DATA"},
    {"OUTCOME", "bad check (header)"},
    {"RTT [ms]", "9999.999"},
}};

constexpr std::string_view kNone = "-";

struct NamedOrder {
  std::uint8_t code;
  std::string_view name;
};

// The array size must match the number of rows: a row left out would still compile and leave an
// entry with code 0 and an empty name at the end.
constexpr std::array<NamedOrder, 20> kOrders = {{
    {ORDER_REFUSED, "ERROR"},
    {ORD_SEND_RAM, "SEND_RAM"},
    {ORD_GET_RAM, "GET_RAM"},
    {ORD_SEND_EE, "SEND_EE"},
    {ORD_GET_EE, "GET_EE"},
    {ORD_ECHO, "ECHO"},
    {ORD_TEACH, "TEACH"},
    {ORD_VERSION, "VERSION"},
    {ORD_RAW, "RAW"},
    {ORD_DATA, "DATA"},
    {ORD_HARDWARE, "HARDWARE"},
    {ORD_RESET, "RESET"},
    {ORD_VTHD_RAM, "VTHD_RAM"},
    {ORD_VTHD_EE, "VTHD_EE"},
    {ORD_SPECTRA, "SPECTRA"},
    {ORD_XFLASH_ERASE, "XFLASH_ERASE"},
    {ORD_XFLASH_WRITE, "XFLASH_WRITE"},
    {ORD_XFLASH_READ, "XFLASH_READ"},
    {ORD_BAUDRATE, "BAUDRATE"},
    {ORD_HWDUMP, "HWDUMP"},
}};

// A view into the record's own array without its unused tail, so it must not outlive the frame. A
// frame of 600 bytes gives the 520 that were kept.
std::span<const std::uint8_t> Kept(const FrameRecord& frame) {
  return std::span(frame.bytes).first(frame.KeptBytes());
}

// Nanoseconds as milliseconds with three decimals.
std::string Milliseconds(std::int64_t ns) {
  // Division drops the rest below a microsecond: 1234567 ns becomes 1234 us and is shown as
  // "1.234".
  const std::int64_t us = ns / 1000;
  const std::int64_t whole = std::llabs(us) / 1000;
  const std::int64_t part = std::llabs(us) % 1000;
  // The sign is written separately because the whole part alone can lose it: -500 us has a whole
  // part of 0 and must still read "-0.500".
  std::string text = (us < 0 ? "-" : "") + std::to_string(whole) + ".";
  // Digit by digit, so that leading zeros stay: a part of 7 gives "007".
  text += static_cast<char>('0' + part / 100);
  text += static_cast<char>('0' + part / 10 % 10);
  text += static_cast<char>('0' + part % 10);
  return text;
}

std::string_view CheckText(FrameCheck check) {
  switch (check) {
    case FrameCheck::Good:
      return "ok";
    case FrameCheck::Bad:
      return "BAD";
    case FrameCheck::NotMade:
      break;
  }
  return kNone;
}

bool HasHeader(const FrameRecord& frame) {
  return frame.KeptBytes() >= FRAME_HEADER_SIZE;
}

// Reads two bytes, low byte first. The caller must have made sure that offset + 2 bytes were kept.
std::uint16_t Word(const FrameRecord& frame, std::size_t offset) {
  return LoadLe16(Kept(frame), offset);
}

// A request went out as the program built it; its checks are looked at only
// here, when it is shown, so that sending costs nothing more.
FrameCheck SentHeaderCheck(const FrameRecord& frame) {
  // Taking a fixed-size span below is defined only when the whole header is there.
  if (!HasHeader(frame)) return FrameCheck::NotMade;
  return HeaderBytesValid(Kept(frame).first<FRAME_HEADER_SIZE>()) ? FrameCheck::Good
                                                                  : FrameCheck::Bad;
}

// Computes the CRC over the data the header announces and compares it with header byte 6. Without
// data, or with data not kept to their end, there is no verdict: a length of 592 needs 600 bytes,
// but at most 520 are kept, so the cell shows a dash and not a false BAD.
FrameCheck SentDataCheck(const FrameRecord& frame) {
  if (!HasHeader(frame)) return FrameCheck::NotMade;
  const std::uint16_t length = Word(frame, 4);
  if (length == 0 || frame.KeptBytes() < FRAME_HEADER_SIZE + length) return FrameCheck::NotMade;
  return crc8Update(Kept(frame), FRAME_HEADER_SIZE, length) == frame.bytes[6] ? FrameCheck::Good
                                                                              : FrameCheck::Bad;
}

std::string OutcomeText(const FrameRecord& frame) {
  switch (frame.outcome) {
    case FrameOutcome::Sent:
      return "sent";
    case FrameOutcome::Answered:
      return "answered";
    case FrameOutcome::Timeout:
      return "timeout";
    case FrameOutcome::NoLine:
      return "no line";
    case FrameOutcome::BadHeader:
      return "bad check (header)";
    case FrameOutcome::BadData:
      return "bad check (data)";
    case FrameOutcome::LineError:
      return "line error";
    case FrameOutcome::ErrorReply:
      // The error number lies in bytes 2 and 3, so a reply that broke off before the fourth byte
      // shows "error reply ?".
      return "error reply " + (frame.KeptBytes() >= 4 ? std::to_string(Word(frame, 2)) : "?");
    case FrameOutcome::Late:
      return "late, passed over";
    case FrameOutcome::Abandoned:
      return "given up";
    case FrameOutcome::ByItself:
      return "by itself";
    case FrameOutcome::Stray:
      return "stray, thrown away";
  }
  // Reached only by a value outside the enum. The switch has no default, so compilers can warn
  // when a new outcome lacks its text.
  return "?";
}

std::string_view DirectionText(FrameDirection direction) {
  switch (direction) {
    case FrameDirection::Sent:
      return "out";
    case FrameDirection::Received:
      return "in";
    case FrameDirection::ByItself:
      return "in, unasked";
  }
  return "?";
}

constexpr char kDigits[] = "0123456789ABCDEF";

// High half first: 0x3F is appended as "3F".
void AppendHexByte(std::string& out, std::uint8_t b) {
  out += kDigits[b >> 4];
  out += kDigits[b & 0x0F];
}

// Meant for frames longer than what was kept; both callers test that first. A size of 600 gives
// "80 more bytes not kept".
std::string NotKeptText(const FrameRecord& frame) {
  return std::to_string(frame.size - frame.KeptBytes()) + " more bytes not kept";
}

}  // namespace

std::string_view FrameLogCaption(FrameLogColumn column) {
  return kColumns[static_cast<std::size_t>(column)].caption;
}

std::string_view FrameLogWidest(FrameLogColumn column) {
  return kColumns[static_cast<std::size_t>(column)].widest;
}

std::string_view OrderName(std::uint8_t order) {
  for (const NamedOrder& o : kOrders) {
    if (o.code == order) return o.name;
  }
  return "?";
}

std::string FrameLogCell(const FrameRecord& frame, FrameLogColumn column, std::int64_t epoch) {
  const bool sent = frame.direction == FrameDirection::Sent;
  // Stray bytes make no frame: they have no header to read fields from.
  const bool stray = frame.outcome == FrameOutcome::Stray;
  switch (column) {
    case FrameLogColumn::Time:
      return Milliseconds(frame.time - epoch);
    case FrameLogColumn::Direction:
      return std::string(DirectionText(frame.direction));
    case FrameLogColumn::Order:
      // The order is byte 1, so two bytes are enough for it. The argument needs four and the
      // length six: a frame that broke off after five bytes shows order and argument, but a dash
      // for the length.
      if (stray || frame.KeptBytes() < 2) return std::string(kNone);
      return std::string(OrderName(frame.bytes[1])) + " (" + std::to_string(frame.bytes[1]) + ")";
    case FrameLogColumn::Argument:
      return !stray && frame.KeptBytes() >= 4 ? std::to_string(Word(frame, 2)) : std::string(kNone);
    case FrameLogColumn::Length:
      return !stray && frame.KeptBytes() >= 6 ? std::to_string(Word(frame, 4)) : std::string(kNone);
    case FrameLogColumn::HeaderCheck:
      // A sent frame's checks are worked out now from its bytes; for an arrived frame the verdict
      // stored in the record is shown.
      return std::string(CheckText(sent ? SentHeaderCheck(frame) : frame.headerCheck));
    case FrameLogColumn::DataCheck:
      return std::string(CheckText(sent ? SentDataCheck(frame) : frame.dataCheck));
    case FrameLogColumn::Outcome:
      return OutcomeText(frame);
    case FrameLogColumn::RoundTrip:
      // Zero is a valid time. A frame without a round trip gets an empty cell, not the dash used
      // elsewhere.
      return frame.roundTrip >= 0 ? Milliseconds(frame.roundTrip) : std::string();
  }
  return {};
}

std::string FrameLogHex(const FrameRecord& frame) {
  std::string out;
  if (frame.size == 0) return "no bytes\n";
  out = std::to_string(frame.size) + (frame.size == 1 ? " byte" : " bytes");
  // The split is told only when data follow the header: 20 bytes read "20 bytes: header 8, data
  // 12". Stray bytes have no header to split off.
  if (frame.size > FRAME_HEADER_SIZE && frame.outcome != FrameOutcome::Stray) {
    out += ": header 8, data " + std::to_string(frame.size - FRAME_HEADER_SIZE);
  }
  out += '\n';
  const auto bytes = Kept(frame);
  constexpr std::size_t kPerLine = 16;
  for (std::size_t line = 0; line < bytes.size(); line += kPerLine) {
    // The last row may be shorter; subspan must not reach past the kept bytes.
    const auto row = bytes.subspan(line, std::min(kPerLine, bytes.size() - line));
    std::string offset;
    // Four hex digits are ample, since at most 520 bytes are kept: the last possible row, at 512,
    // is marked "0200".
    for (int shift = 12; shift >= 0; shift -= 4) offset += kDigits[(line >> shift) & 0x0F];
    out += offset + "  ";
    // Runs over all sixteen places even in a short row; the blanks for missing bytes keep the text
    // column aligned.
    for (std::size_t i = 0; i < kPerLine; ++i) {
      if (i < row.size()) {
        AppendHexByte(out, row[i]);
        out += ' ';
      } else {
        out += "   ";
      }
      if (i == 7) out += ' ';
    }
    out += ' ';
    // Anything outside printable ASCII becomes a dot, so control bytes cannot break the line.
    for (const std::uint8_t b : row) out += b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '.';
    out += '\n';
  }
  if (frame.size > frame.KeptBytes()) out += NotKeptText(frame) + "\n";
  return out;
}

std::string FrameLogText(const FrameLog& log) {
  std::string out = "VELMAR-Vudad frame log: " + std::to_string(log.Size()) +
                    (log.Size() == 1 ? " frame" : " frames") +
                    ", times in milliseconds since the log began\n";
  for (int c = 0; c < FRAME_LOG_COLUMNS; ++c) {
    out += FrameLogCaption(static_cast<FrameLogColumn>(c));
    out += '\t';
  }
  out += "BYTES\n";
  // Each number from First() to End() - 1 is kept, so Find's result is used without a null test.
  // The log must therefore not change while this runs.
  for (std::uint64_t n = log.First(); n < log.End(); ++n) {
    const FrameRecord& frame = *log.Find(n);
    for (int c = 0; c < FRAME_LOG_COLUMNS; ++c) {
      out += FrameLogCell(frame, static_cast<FrameLogColumn>(c), log.Epoch());
      // A tab follows each cell, the last one too, which puts the bytes in a tenth column under
      // "BYTES".
      out += '\t';
    }
    const auto bytes = Kept(frame);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (i > 0) out += ' ';
      AppendHexByte(out, bytes[i]);
    }
    if (frame.size > frame.KeptBytes()) out += " (" + NotKeptText(frame) + ")";
    out += '\n';
  }
  return out;
}
