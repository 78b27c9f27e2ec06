// The request/reply exchange and its waits.

#include "link/exchange.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <span>

#include "common/little_endian.h"
#include "common/scoped_flag.h"
#include "link/connection.h"
#include "link/frame.h"
#include "link/frame_observer.h"
#include "link/line_wait.h"
#include "link/port_map.h"
#include "link/rs232.h"
#include "link/tcp_client.h"

namespace {

constexpr std::string_view kTextTimeout = "TIMEOUT!";
constexpr std::string_view kTextInputLost = " COMM ERROR: INPUT LOST!";
constexpr std::string_view kTextParity = " COMM ERROR: PARITY!";
constexpr std::string_view kTextFraming = " COMM ERROR: FRAMING!";
constexpr std::string_view kTextHeaderIncorrect = "ATTENTION! RECEIVED HEADER FRAME IS INCORRECT!";
constexpr std::string_view kTextDataIncorrect = "ATTENTION! RECEIVED DATA FRAME IS INCORRECT!";
constexpr std::string_view kTextInvalidOrder = "INVALIDE ORDER NUMBER!";
constexpr std::string_view kTextReduceBaudrate = "COMM ERROR! YOU MAY REDUCE BAUDRATE!";
constexpr std::string_view kTextServerClosed = "SERVER HAS CLOSED CONNECTION!";
constexpr std::string_view kTextSerialLost = "RS232-LINE LOST (HANG-UP)!";

// The transport of the exchange under way, taken from comtype once when it
// starts: the operator may switch the drop-down while it waits.
bool exchangeOnSerial = true;

bool SerialNow() {
  return comtype == COMTYPE_RS232;
}

bool Serial() {
  return exchange_busy ? exchangeOnSerial : SerialNow();
}

bool LineOpen() {
  return Serial() ? rs232_con > 0 : tcp_con > 0;
}

// The line the sensor ended (it closed the conversation, or the serial line
// hung up), until a line of that transport is open again: nothing can come
// on it, and a wait on it ends at once instead of running out.
struct LostLine {
  bool lost = false;
  bool serial = false;
};
LostLine lostLine;

bool LineLostBySensor() {
  return lostLine.lost && lostLine.serial == Serial() && !LineOpen();
}

// Marks the line busy for one exchange or wait and fixes its transport.
// One line and one set of buffers: a callback that runs during a wait must
// not start a second exchange on them.
class ExchangeScope {
 public:
  ExchangeScope() : busy_(exchange_busy) {
    exchangeOnSerial = SerialNow();
    if (lostLine.serial == exchangeOnSerial && LineOpen()) lostLine.lost = false;
  }

 private:
  LineHold hold_;
  ScopedFlag busy_;
};

// What the exchange under way knows of its reply, for the frame observer:
// how it ended, how its checks came out, the size of the frame its header
// announced, and (serial line) how many of its bytes were read into
// szReadBuf. Plain stores; read only when observed.
struct ReplyFacts {
  FrameOutcome outcome = FrameOutcome::Answered;
  FrameCheck header = FrameCheck::NotMade;
  FrameCheck data = FrameCheck::NotMade;
  std::size_t frameSize = FRAME_BUFFER_SIZE;
  std::size_t serialBytes = 0;
};
ReplyFacts reply;

LineReportFunction lineReport = nullptr;
LineLostFunction lineLost = nullptr;

// How the last exchange ended, for the callers that tell kinds of failure apart.
LineFailure lastFailure = LineFailure::None;
int lastErrorReply = 0;

// A wait that ran out on a line that is not open (or that the sensor closed
// meanwhile) had no sensor to answer.
void NoteFailure(LineFailure failure) {
  if (failure == LineFailure::NoAnswer && !LineOpen()) failure = LineFailure::NoLine;
  lastFailure = failure;
}

void NoteOutcome(FrameOutcome outcome) {
  if (outcome == FrameOutcome::Timeout && !LineOpen()) outcome = FrameOutcome::NoLine;
  reply.outcome = outcome;
}

void TellLine(std::string_view cause) {
  if (lineReport != nullptr) lineReport(LineName() + ": " + std::string(cause));
}

enum class Wait { Complete, TimedOut, Abandoned, LineLost };

// The sensor has ended the line: the transport is closed, the text says so,
// and the front end hears of it.
void LoseLine(bool serial) {
  lostLine = {true, serial};
  if (serial) {
    CloseCom(rs232port);
    rs232_con = 0;
    szStatus = kTextSerialLost;
  } else {
    tcp_hconversation = 0;
    tcp_con = 0;
    szStatus = kTextServerClosed;
  }
  if (lineLost != nullptr) lineLost();
}

// The serial port's queue length into dataSizeRec. A port that cannot tell
// it any more has lost its line: its descriptor would only wake every wait
// from now on, so it is closed.
void LookAtSerialQueue() {
  if (!Serial() || rs232_con <= 0) return;
  const int queued = GetInQLen(rs232port);
  if (queued >= 0) {
    dataSizeRec = queued;
  } else {
    LoseLine(true);
  }
}

// Waits until `needed` bytes are there: queued at the serial port, or stored
// by CC_ClientTCP. Each pass lets pending events run and then sleeps until the
// next event (serial bytes, socket data, the operator) or the timeout: the
// wait wakes when there is something to look at. Bytes already there end it
// before any event runs: the data frame has mostly come with its header.
double replyTimeout = 0.0;

double WaitLimit() {
  if (replyTimeout > 0.0) return replyTimeout;
  return Serial() ? TIMEOUT : TIMEOUT + 0.5;
}

// Why a wait ran out. A conversation the sensor closed was told when it closed.
void TellTimeout() {
  if (!Serial() && tcp_con <= 0) return;
  std::string limit = std::to_string(WaitLimit());
  limit.erase(limit.find_last_not_of('0') + 1);
  if (limit.ends_with('.')) limit.pop_back();
  TellLine("no answer within " + limit + " s");
}

double SecondsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

Wait WaitForBytes(std::int32_t needed) {
  const auto t0 = std::chrono::steady_clock::now();
  const double limit = WaitLimit();
  LookAtSerialQueue();
  if (dataSizeRec >= needed) return Wait::Complete;
  if (LineLostBySensor()) return Wait::LineLost;
  if (exit_flag == 1) return Wait::Abandoned;
  for (;;) {
    LineWaitFor(limit - SecondsSince(t0));
    LookAtSerialQueue();
    if (SecondsSince(t0) > limit) {
      // The program may have been held past the limit (a long callback, a
      // loaded machine) while the reply came: what is there now is looked at
      // before the wait counts as run out.
      LineWaitFor(0.0);
      LookAtSerialQueue();
      return dataSizeRec >= needed ? Wait::Complete : Wait::TimedOut;
    }
    if (exit_flag == 1) return Wait::Abandoned;
    if (dataSizeRec >= needed) return Wait::Complete;
    if (LineLostBySensor()) return Wait::LineLost;
  }
}

// Takes count bytes off the serial port into szReadBuf at offset. After a
// timed-out wait only what is queued is taken: waiting the port timeout
// again would freeze the program for nothing, the exchange fails anyway.
void ReadSerial(std::size_t offset, std::size_t count, Wait wait) {
  auto target = std::span(szReadBuf).subspan(offset, count);
  if (wait == Wait::TimedOut) {
    const int queued = std::max(GetInQLen(rs232port), 0);
    target = target.first(std::min(target.size(), static_cast<std::size_t>(queued)));
  }
  const int read = ComRd(rs232port, target);
  reply.serialBytes = offset + static_cast<std::size_t>(std::max(read, 0));
}

// Names a timeout and the serial error bits in szStatus; true when the wait failed.
bool ReportWaitFailure(Wait wait, int comStatus) {
  const bool timedOut = wait == Wait::TimedOut;
  if (!timedOut && comStatus <= 0) return false;
  NoteFailure(timedOut ? LineFailure::NoAnswer : LineFailure::BadReply);
  NoteOutcome(timedOut ? FrameOutcome::Timeout : FrameOutcome::LineError);
  if (timedOut) szStatus = kTextTimeout;
  if (comStatus > 0) {
    if ((comStatus & COM_ERR_INPUT_LOST) != 0) szStatus += kTextInputLost;
    if ((comStatus & COM_ERR_PARITY) != 0) szStatus += kTextParity;
    if ((comStatus & COM_ERR_FRAMING) != 0) szStatus += kTextFraming;
  }
  return true;
}

// A wait the program gave up (it is closing), or that the sensor ended by
// closing the line: no reply can come. The text of a lost line stands again,
// whatever was shown since it went.
bool EndedWithoutReply(Wait wait) {
  if (wait == Wait::Abandoned) {
    NoteFailure(LineFailure::NoAnswer);
    reply.outcome = FrameOutcome::Abandoned;
    return true;
  }
  if (wait == Wait::LineLost) {
    NoteFailure(LineFailure::NoLine);
    reply.outcome = FrameOutcome::NoLine;
    szStatus = Serial() ? kTextSerialLost : kTextServerClosed;
    return true;
  }
  return false;
}

// `silent` is set when the wait ran out without a single byte: the sensor
// has not begun its reply.
int WaitHeaderFrame(std::uint8_t& order, std::uint16_t& argument, std::uint16_t& length,
                    std::uint8_t& dataCheck, bool* silent = nullptr) {
  const Wait wait = WaitForBytes(static_cast<std::int32_t>(FRAME_HEADER_SIZE));
  if (EndedWithoutReply(wait)) return -1;
  if (silent != nullptr) *silent = wait == Wait::TimedOut && dataSizeRec <= 0;
  int comStatus = 0;
  if (Serial()) {
    comStatus = GetComStat(rs232port);
    ReadSerial(0, FRAME_HEADER_SIZE, wait);
  }
  if (ReportWaitFailure(wait, comStatus)) {
    if (wait == Wait::TimedOut) TellTimeout();
    return -1;
  }

  int r = CheckHeaderCRC(order, argument, length, dataCheck);
  reply.header = r == 1 ? FrameCheck::Good : FrameCheck::Bad;
  if (r == 1) reply.frameSize = FRAME_HEADER_SIZE + length;
  if (r != 1) {
    NoteFailure(LineFailure::BadReply);
    reply.outcome = FrameOutcome::BadHeader;
  }
  if (r == 1 && order == ORDER_REFUSED) {
    r = -1;
    NoteFailure(LineFailure::ErrorReply);
    reply.outcome = FrameOutcome::ErrorReply;
    lastErrorReply = argument;
    TellLine("error reply " + std::to_string(argument) + " from the sensor");
    if (argument == ERR_UNKNOWN_ORDER) {
      szStatus = kTextInvalidOrder;
    } else if (argument == ERR_DAMAGED_REQUEST) {
      szStatus = kTextReduceBaudrate;
    }
  }
  return r;
}

int WaitDataFrame(std::uint16_t n) {
  // Never wait for, read or check bytes beyond the reply buffer.
  if (n > FRAME_MAX_DATA || head.length > FRAME_MAX_DATA) {
    NoteFailure(LineFailure::BadReply);
    reply.outcome = FrameOutcome::BadHeader;
    szStatus = kTextHeaderIncorrect;
    return -1;
  }
  const auto needed = static_cast<std::int32_t>(Serial() ? n : n + FRAME_HEADER_SIZE);
  const Wait wait = WaitForBytes(needed);
  if (EndedWithoutReply(wait)) return -1;
  int comStatus = 0;
  if (Serial()) {
    comStatus = GetComStat(rs232port);
    ReadSerial(FRAME_HEADER_SIZE, n, wait);
  }
  if (ReportWaitFailure(wait, comStatus)) {
    if (wait == Wait::TimedOut) TellTimeout();
    return -1;
  }

  if (crc8Update(szReadBuf, FRAME_HEADER_SIZE, head.length) != head.dataCheck) {
    NoteFailure(LineFailure::BadReply);
    reply.outcome = FrameOutcome::BadData;
    reply.data = FrameCheck::Bad;
    szStatus = kTextDataIncorrect;
    return -1;
  }
  reply.data = FrameCheck::Good;
  return 1;
}

// The bytes of the current reply received so far: read off the serial port
// into szReadBuf, or stored there by CC_ClientTCP.
std::size_t ReceivedBytes() {
  if (Serial()) return reply.serialBytes;
  return static_cast<std::size_t>(
      std::clamp<std::int32_t>(dataSizeRec, 0, static_cast<std::int32_t>(FRAME_BUFFER_SIZE)));
}

// Serial line: what the port has queued, behind what szReadBuf holds.
void ReadQueuedSerialBytes() {
  if (!Serial() || rs232_con <= 0) return;
  LookAtSerialQueue();
  if (rs232_con <= 0 || dataSizeRec <= 0) return;
  const std::size_t room = FRAME_BUFFER_SIZE - std::min(reply.serialBytes, FRAME_BUFFER_SIZE);
  const std::size_t n = std::min(room, static_cast<std::size_t>(dataSizeRec));
  if (n == 0) return;
  const int read = ComRd(rs232port, std::span(szReadBuf).subspan(reply.serialBytes, n));
  reply.serialBytes += static_cast<std::size_t>(std::max(read, 0));
}

// Where a damaged reply ends, as far as its first bytes tell; 0 while they
// do not tell yet. Behind the first valid header in them and the data it
// announces: a reply with noise in front. Behind the data announced by a
// damaged header that begins with the start byte: a wrong check byte. When
// both are there, the later end: waiting too long only costs time, stopping
// too early the next request.
std::size_t DamagedReplyEnd(std::span<const std::uint8_t> bytes) {
  std::size_t end = 0;
  if (bytes.size() >= FRAME_HEADER_SIZE && bytes[0] == FRAME_START) {
    const std::size_t length = LoadLe16(bytes, 4);
    if (length <= FRAME_MAX_DATA) end = FRAME_HEADER_SIZE + length;
  }
  for (std::size_t p = 1; p + FRAME_HEADER_SIZE <= bytes.size(); ++p) {
    if (bytes[p] != FRAME_START) continue;
    // A valid header announces no more than a frame can hold.
    if (!HeaderBytesValid(bytes.subspan(p).first<FRAME_HEADER_SIZE>())) continue;
    const std::size_t length = LoadLe16(bytes, p + 4);
    return std::max(end, p + FRAME_HEADER_SIZE + length);
  }
  return end;
}

// A damaged reply whose end its bytes do not tell (a damaged start byte,
// noise alone) has ended once the line has been quiet this long: far longer
// than a byte takes at the slowest baud rate.
constexpr double kQuietAfterReply = 0.1;

// A reply whose header did not check out goes on arriving behind the eight
// bytes read (its data, or the reply itself behind noise): at the wire's
// speed on a serial line, in pieces over TCP. The rest is taken off the line
// here, before the next request goes, or it would be read as that request's
// reply and fail it too. The wait for it is a reply's; the program closing,
// the line going or a full buffer end it sooner.
void TakeRestOfDamagedReply() {
  const auto t0 = std::chrono::steady_clock::now();
  const double limit = WaitLimit();
  auto lastArrival = t0;
  std::size_t before = ReceivedBytes();
  for (;;) {
    ReadQueuedSerialBytes();
    const std::size_t received = ReceivedBytes();
    if (received != before) lastArrival = std::chrono::steady_clock::now();
    before = received;
    const std::size_t end = DamagedReplyEnd(std::span(szReadBuf).first(received));
    if (end > 0 && received >= end) return;
    if (received >= FRAME_BUFFER_SIZE || !LineOpen() || exit_flag == 1) return;
    const double left = limit - SecondsSince(t0);
    const double quiet = kQuietAfterReply - SecondsSince(lastArrival);
    if (left <= 0.0 || (end == 0 && quiet <= 0.0)) return;
    LineWaitFor(end == 0 ? std::min(left, quiet) : left);
  }
}

}  // namespace

namespace {

// Throws away what the TCP conversation holds unread. Used inside the data
// callback, where ClientTCPDiscard's zero wait on the socket must not run
// (the socket is still announcing its bytes); DataExchange uses that one.
void DrainTcp() {
  std::array<std::uint8_t, 512> scratch{};
  while (ClientTCPRead(tcp_hconversation, scratch, 0) > 0) {
  }
}

}  // namespace

namespace {

// Requests the sensor let the wait run out on, oldest first. The sensor
// answers every request once and in order, so the reply to one of them may
// still come, in front of the reply to a later request. Such a late reply is
// known by its order: one the sensor still owes, not the one just asked. A
// reply of a third order is taken as before (the sensor may answer with
// another order than asked), and shows that nothing older is still to come.
struct UnansweredRequests {
  std::array<std::uint8_t, 8> orders{};
  std::size_t count = 0;
  bool serial = true;
  std::uint32_t line = 0;  // the port or the conversation they were sent on
};
UnansweredRequests unanswered;

std::uint32_t LineInUse() {
  return Serial() ? rs232port : tcp_hconversation;
}

// Late replies come only on the line their requests went out on.
void ForgetUnansweredOnOtherLines() {
  if (unanswered.serial != Serial() || unanswered.line != LineInUse()) unanswered.count = 0;
}

void DropOldestUnanswered() {
  std::copy(unanswered.orders.begin() + 1, unanswered.orders.end(), unanswered.orders.begin());
  --unanswered.count;
}

void NoteUnanswered(std::uint8_t order) {
  ForgetUnansweredOnOtherLines();
  if (unanswered.count == unanswered.orders.size()) {
    DropOldestUnanswered();
  }
  unanswered.orders[unanswered.count++] = order;
  unanswered.serial = Serial();
  unanswered.line = LineInUse();
}

// True for the late reply to the oldest unanswered request, which it then
// answers; any other reply ends the wait for late ones.
bool TakeLateReply(std::uint8_t replyOrder, std::uint8_t requestOrder) {
  ForgetUnansweredOnOtherLines();
  if (unanswered.count > 0 && replyOrder == unanswered.orders[0] && replyOrder != requestOrder) {
    DropOldestUnanswered();
    return true;
  }
  unanswered.count = 0;
  return false;
}

// The bytes of the current reply that stand in szReadBuf: what the serial
// port gave, or what the conversation stored, cut to the frame its header
// announced.
std::span<const std::uint8_t> ReplyBytes() {
  return std::span(szReadBuf).first(std::min(ReceivedBytes(), reply.frameSize));
}

// Tells the observer of the request just sent; its time, from which the
// reply's round trip counts, or -1 when nobody watches.
std::int64_t TellSent(std::span<const std::uint8_t> request) {
  if (frameObserver == nullptr) return -1;
  FrameEvent event;
  event.time = FrameClockNow();
  event.bytes = request;
  frameObserver(event);
  return event.time;
}

void TellReply(FrameOutcome outcome, std::int64_t sentAt) {
  if (frameObserver == nullptr) return;
  FrameEvent event;
  event.time = FrameClockNow();
  // A watch that began during the wait saw no request go.
  event.roundTrip = sentAt >= 0 ? event.time - sentAt : -1;
  event.direction = FrameDirection::Received;
  event.outcome = outcome;
  event.headerCheck = reply.header;
  event.dataCheck = reply.data;
  event.bytes = ReplyBytes();
  frameObserver(event);
}

// Takes the late reply whose header has just been read out of the way, data
// and all; what came behind it stays for the reply awaited.
int SkipLateReply(std::int64_t sentAt) {
  if (head.length > 0 && WaitDataFrame(head.length) != 1) return -1;
  TellReply(FrameOutcome::Late, sentAt);
  if (!Serial()) {
    const auto frame = static_cast<std::ptrdiff_t>(FRAME_HEADER_SIZE + head.length);
    const auto stored = static_cast<std::ptrdiff_t>(
        std::clamp<std::int32_t>(dataSizeRec, 0, static_cast<std::int32_t>(FRAME_BUFFER_SIZE)));
    const auto behind = std::max<std::ptrdiff_t>(stored - frame, 0);
    std::copy_n(szReadBuf.begin() + frame, behind, szReadBuf.begin());
    std::fill(szReadBuf.begin() + behind, szReadBuf.end(), 0);
    dataSizeRec = static_cast<std::int32_t>(behind);
  } else {
    szReadBuf.fill(0);
  }
  return 1;
}

}  // namespace

int DataExchange(std::uint16_t count) {
  if (exchange_busy) {
    lastFailure = LineFailure::Busy;
    lastErrorReply = 0;
    return -1;
  }
  const ExchangeScope busy;
  lastFailure = LineFailure::None;
  lastErrorReply = 0;
  const auto request = std::span(szWriteBuf).first(std::min<std::size_t>(count, FRAME_BUFFER_SIZE));
  const FrameHeader asked = head;
  szReadBuf.fill(0);
  // A failed write shows up as a missing reply.
  if (Serial()) {
    FlushInQ(rs232port);
    FlushOutQ(rs232port);
    dataSizeRec = 0;
    ComWrt(rs232port, request);
  } else {
    // Bytes that came after the last reply (a late answer) must not lead this one.
    ClientTCPDiscard(tcp_hconversation);
    dataSizeRec = 0;
    ClientTCPWrite(tcp_hconversation, request, TCP_TIMEOUT);
  }
  const std::int64_t sentAt = TellSent(request);
  for (;;) {
    reply = ReplyFacts{};
    bool silent = false;
    int r = WaitHeaderFrame(head.order, head.argument, head.length, head.dataCheck, &silent);
    if (silent) NoteUnanswered(request[1]);
    if (r == 1 && TakeLateReply(head.order, request[1])) {
      r = SkipLateReply(sentAt);
      head = asked;
      if (r == 1) continue;
    }
    if (r == 1 && head.length > 0) r = WaitDataFrame(head.length);
    if (r == 1) {
      lastFailure = LineFailure::None;
      lastErrorReply = 0;
      reply.outcome = FrameOutcome::Answered;
    } else {
      if (reply.header == FrameCheck::Bad) TakeRestOfDamagedReply();
      if (lastFailure == LineFailure::None) NoteFailure(LineFailure::BadReply);
      if (reply.outcome == FrameOutcome::Answered) reply.outcome = FrameOutcome::BadHeader;
    }
    TellReply(reply.outcome, sentAt);
    return r;
  }
}

LineFailure LastExchangeFailure() {
  return lastFailure;
}

int LastErrorReply() {
  return lastErrorReply;
}

int GetHeaderFrame(std::uint8_t& order, std::uint16_t& argument, std::uint16_t& length,
                   std::uint8_t& dataCheck) {
  if (exchange_busy) return -1;
  const ExchangeScope busy;
  return WaitHeaderFrame(order, argument, length, dataCheck);
}

int GetDataFrame(std::uint16_t n) {
  if (exchange_busy) return -1;
  const ExchangeScope busy;
  return WaitDataFrame(n);
}

std::size_t TakeUnsolicitedBytes(std::span<std::uint8_t> out) {
  if (exchange_busy || out.empty()) return 0;
  if (SerialNow()) {
    if (rs232_con <= 0) return 0;
    const int queued = GetInQLen(rs232port);
    if (queued < 0) LoseLine(true);
    if (queued <= 0) return 0;
    const int n =
        ComRd(rs232port, out.first(std::min(out.size(), static_cast<std::size_t>(queued))));
    return static_cast<std::size_t>(std::max(n, 0));
  }
  const auto stored = static_cast<std::size_t>(
      std::clamp<std::int32_t>(dataSizeRec, 0, static_cast<std::int32_t>(FRAME_BUFFER_SIZE)));
  const std::size_t n = std::min(stored, out.size());
  std::copy_n(szReadBuf.begin(), n, out.begin());
  // What did not fit moves to the front, where CC_ClientTCP appends behind it.
  std::copy(szReadBuf.begin() + static_cast<std::ptrdiff_t>(n),
            szReadBuf.begin() + static_cast<std::ptrdiff_t>(stored), szReadBuf.begin());
  dataSizeRec = static_cast<std::int32_t>(stored - n);
  return n;
}

void DiscardUnsolicitedBytes() {
  if (exchange_busy) return;
  if (SerialNow()) {
    if (rs232_con > 0) FlushInQ(rs232port);
  } else if (tcp_hconversation != 0) {
    ClientTCPDiscard(tcp_hconversation);
  }
  dataSizeRec = 0;
}

int CC_ClientTCP(std::uint32_t /*handle*/, int event, int /*error*/, void* /*callbackData*/) {
  switch (event) {
    case TCP_DATAREADY: {
      if (Serial()) {
        // The conversation stays open after a switch to the serial line; what
        // it still sends must not mix into a serial reply.
        DrainTcp();
        break;
      }
      const auto stored = static_cast<std::size_t>(
          std::clamp<std::int32_t>(dataSizeRec, 0, static_cast<std::int32_t>(FRAME_BUFFER_SIZE)));
      const auto room = std::span(szReadBuf).subspan(stored);
      const int n = ClientTCPRead(tcp_hconversation, room, TCP_TIMEOUT);
      if (n > 0) dataSizeRec += n;
      if (static_cast<std::size_t>(std::max(dataSizeRec, 0)) >= FRAME_BUFFER_SIZE) {
        // No reply is longer than the buffer: drop the rest, or it would lead the next reply.
        DrainTcp();
      }
      break;
    }
    case TCP_DISCONNECT:
      LoseLine(false);
      break;
    default:
      break;
  }
  return 0;
}

std::string SerialLineName(int port, std::string_view device) {
  // A device named at the open is the line, whatever the port map says.
  if (!device.empty()) return "serial device " + std::string(device);
  return "serial port " + std::to_string(port) + " (" + SerialDevicePath(port) + ")";
}

std::string LineName() {
  if (Serial()) return SerialLineName(rs232port, ComNamedDevice(rs232port));
  return "TCP " + szIPhostName.str() + " port " + std::to_string(tcp_port);
}

void SetLineReportFunction(LineReportFunction report) {
  lineReport = report;
}

void SetLineLostFunction(LineLostFunction lost) {
  lineLost = lost;
}

void SetReplyTimeout(double seconds) {
  replyTimeout = seconds > 0.0 ? seconds : 0.0;
}
