// The request/reply exchange and its waits, over whichever transport carries
// the line (link/transport.h).

#include "link/exchange.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "common/little_endian.h"
#include "common/scoped_flag.h"
#include "link/connection.h"
#include "link/frame.h"
#include "link/frame_observer.h"
#include "link/line_clock.h"
#include "link/line_transports.h"
#include "link/port_map.h"
#include "link/rs232.h"
#include "link/tcp_client.h"
#include "link/transport.h"

namespace {

constexpr std::string_view kTextTimeout = "TIMEOUT!";
constexpr std::string_view kTextInputLost = " COMM ERROR: INPUT LOST!";
constexpr std::string_view kTextParity = " COMM ERROR: PARITY!";
constexpr std::string_view kTextFraming = " COMM ERROR: FRAMING!";
constexpr std::string_view kTextHeaderIncorrect = "ATTENTION! RECEIVED HEADER FRAME IS INCORRECT!";
constexpr std::string_view kTextDataIncorrect = "ATTENTION! RECEIVED DATA FRAME IS INCORRECT!";
constexpr std::string_view kTextInvalidOrder = "INVALIDE ORDER NUMBER!";
constexpr std::string_view kTextReduceBaudrate = "COMM ERROR! YOU MAY REDUCE BAUDRATE!";

// The transport of the exchange under way, taken once when it starts: the
// operator may switch the drop-down while it waits.
Transport* exchangeTransport = nullptr;

Transport& Line() {
  return exchange_busy && exchangeTransport != nullptr ? *exchangeTransport : CurrentTransport();
}

bool LineOpen() {
  return Line().IsOpen();
}

// The line the sensor ended (it closed the conversation, or the serial line
// hung up), until a line of that transport is open again: nothing can come
// on it, and a wait on it ends at once instead of running out.
struct LostLine {
  bool lost = false;
  const Transport* transport = nullptr;
};
LostLine lostLine;

bool LineLostBySensor() {
  return lostLine.lost && lostLine.transport == &Line() && !LineOpen();
}

// Marks the line busy for one exchange or wait and fixes its transport.
// One line and one set of buffers: a callback that runs during a wait must
// not start a second exchange on them.
class ExchangeScope {
 public:
  ExchangeScope() : busy_(exchange_busy) {
    exchangeTransport = &CurrentTransport();
    if (lostLine.transport == exchangeTransport && LineOpen()) lostLine.lost = false;
  }

 private:
  LineHold hold_;
  ScopedFlag busy_;
};

// What the exchange under way knows of its reply, for the frame observer:
// how it ended, how its checks came out, and the size of the frame its
// header announced. Plain stores; read only when observed.
struct ReplyFacts {
  FrameOutcome outcome = FrameOutcome::Answered;
  FrameCheck header = FrameCheck::NotMade;
  FrameCheck data = FrameCheck::NotMade;
  std::size_t frameSize = FRAME_BUFFER_SIZE;
};
ReplyFacts reply;

// The bytes at the front of szReadBuf that the last exchange took as its
// reply: what stands behind them came unasked.
std::size_t settled = 0;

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
  if (lineReport != nullptr) lineReport(Line().Name() + ": " + std::string(cause));
}

enum class Wait { Complete, TimedOut, Abandoned, LineLost };

// The sensor has ended the line: the transport is closed, the text says so,
// and the front end hears of it.
void LoseLine(Transport& transport) {
  lostLine = {true, &transport};
  transport.Close();
  szStatus = transport.LostText();
  if (lineLost != nullptr) lineLost();
}

// The bytes of the reply buffer in use, header included.
std::size_t Stored() {
  return static_cast<std::size_t>(
      std::clamp<std::int32_t>(dataSizeRec, 0, static_cast<std::int32_t>(FRAME_BUFFER_SIZE)));
}

// Moves what has arrived on the transport behind what szReadBuf holds. A
// transport that cannot tell any more has lost its line: it is closed.
void TakeArrived(Transport& transport) {
  const std::size_t stored = Stored();
  const int n = transport.Read(std::span(szReadBuf).subspan(stored));
  if (n < 0) {
    LoseLine(transport);
    return;
  }
  dataSizeRec = static_cast<std::int32_t>(stored + static_cast<std::size_t>(n));
}

void LookAtLine() {
  if (LineOpen()) TakeArrived(Line());
}

double replyTimeout = 0.0;

double WaitLimit() {
  if (replyTimeout > 0.0) return replyTimeout;
  return Line().ReplyLimit();
}

// Why a wait ran out. A conversation the sensor closed was told when it closed.
void TellTimeout() {
  if (Line().ClosedLineTold() && !LineOpen()) return;
  std::string limit = std::to_string(WaitLimit());
  limit.erase(limit.find_last_not_of('0') + 1);
  if (limit.ends_with('.')) limit.pop_back();
  TellLine("no answer within " + limit + " s");
}

double SecondsSince(double t0) {
  return Line().Seconds() - t0;
}

// Waits until `needed` bytes stand in szReadBuf. Each pass lets pending
// events run and then sleeps until the next event (serial bytes, socket data,
// the operator) or the timeout: the wait wakes when there is something to
// look at. Bytes already there end it before any event runs: the data frame
// has mostly come with its header.
Wait WaitForBytes(std::int32_t needed) {
  const double t0 = Line().Seconds();
  const double limit = WaitLimit();
  LookAtLine();
  if (dataSizeRec >= needed) return Wait::Complete;
  if (LineLostBySensor()) return Wait::LineLost;
  if (exit_flag == 1) return Wait::Abandoned;
  for (;;) {
    Line().Wait(limit - SecondsSince(t0));
    LookAtLine();
    if (SecondsSince(t0) > limit) {
      // The program may have been held past the limit (a long callback, a
      // loaded machine) while the reply came: what is there now is looked at
      // before the wait counts as run out.
      Line().Wait(0.0);
      LookAtLine();
      return dataSizeRec >= needed ? Wait::Complete : Wait::TimedOut;
    }
    if (exit_flag == 1) return Wait::Abandoned;
    if (dataSizeRec >= needed) return Wait::Complete;
    if (LineLostBySensor()) return Wait::LineLost;
  }
}

// Names a timeout and the line's error bits in szStatus; true when the wait failed.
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
    szStatus = Line().LostText();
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
  const int comStatus = Line().TakeLineErrors();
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
  const Wait wait = WaitForBytes(static_cast<std::int32_t>(n + FRAME_HEADER_SIZE));
  if (EndedWithoutReply(wait)) return -1;
  const int comStatus = Line().TakeLineErrors();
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
// bytes looked at (its data, or the reply itself behind noise): at the
// wire's speed on a serial line, in pieces over TCP. The rest is taken off
// the line here, before the next request goes, or it would be read as that
// request's reply and fail it too. The wait for it is a reply's; the program
// closing, the line going or a full buffer end it sooner.
void TakeRestOfDamagedReply() {
  const double t0 = Line().Seconds();
  const double limit = WaitLimit();
  double lastArrival = t0;
  std::size_t before = Stored();
  for (;;) {
    LookAtLine();
    const std::size_t received = Stored();
    if (received != before) lastArrival = Line().Seconds();
    before = received;
    const std::size_t end = DamagedReplyEnd(std::span(szReadBuf).first(received));
    if (end > 0 && received >= end) return;
    if (received >= FRAME_BUFFER_SIZE || !LineOpen() || exit_flag == 1) return;
    const double left = limit - SecondsSince(t0);
    const double quiet = kQuietAfterReply - SecondsSince(lastArrival);
    if (left <= 0.0 || (end == 0 && quiet <= 0.0)) return;
    Line().Wait(end == 0 ? std::min(left, quiet) : left);
  }
}

// Requests the sensor let the wait run out on, oldest first. The sensor
// answers every request once and in order, so the reply to one of them may
// still come, in front of the reply to a later request. Such a late reply is
// known by its order: one the sensor still owes, not the one just asked. A
// reply of a third order is taken as before (the sensor may answer with
// another order than asked), and shows that nothing older is still to come.
struct UnansweredRequests {
  std::array<std::uint8_t, 8> orders{};
  std::size_t count = 0;
  const Transport* transport = nullptr;
  std::uint32_t line = 0;  // the port or the conversation they were sent on
};
UnansweredRequests unanswered;

// Late replies come only on the line their requests went out on.
void ForgetUnansweredOnOtherLines() {
  if (unanswered.transport != &Line() || unanswered.line != Line().LineId()) unanswered.count = 0;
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
  unanswered.transport = &Line();
  unanswered.line = Line().LineId();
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

// The bytes of the current reply that stand in szReadBuf, cut to the frame
// its header announced.
std::span<const std::uint8_t> ReplyBytes() {
  return std::span(szReadBuf).first(std::min(Stored(), reply.frameSize));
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
  if (frameObserver == nullptr) {
    NoteReplyClock(-1);
    return;
  }
  FrameEvent event;
  event.time = FrameClockNow();
  // A watch that began during the wait saw no request go.
  event.roundTrip = sentAt >= 0 ? event.time - sentAt : -1;
  event.direction = FrameDirection::Received;
  event.outcome = outcome;
  event.headerCheck = reply.header;
  event.dataCheck = reply.data;
  event.bytes = ReplyBytes();
  NoteReplyClock(event.time);
  frameObserver(event);
}

// Throws away what came behind the last reply and what has arrived since,
// and tells it to the observer first, so a trace of the line holds every byte
// that came: what szReadBuf holds behind the last reply, and whatever the
// transport throws away, also what found no room in szReadBuf. The caller
// empties szReadBuf.
void ThrowAwayStrayBytes(Transport& line) {
  if (frameObserver != nullptr) LookAtLine();
  const std::vector<std::uint8_t> thrown = line.Discard();
  if (frameObserver == nullptr) return;
  const std::size_t stored = Stored();
  const std::size_t from = std::min(settled, stored);
  std::vector<std::uint8_t> stray(szReadBuf.begin() + static_cast<std::ptrdiff_t>(from),
                                  szReadBuf.begin() + static_cast<std::ptrdiff_t>(stored));
  stray.insert(stray.end(), thrown.begin(), thrown.end());
  if (stray.empty()) return;
  FrameEvent event;
  event.time = FrameClockNow();
  event.direction = FrameDirection::Received;
  event.outcome = FrameOutcome::Stray;
  event.bytes = stray;
  frameObserver(event);
}

// Takes the late reply whose header has just been read out of the way, data
// and all; what came behind it stays for the reply awaited.
int SkipLateReply(std::int64_t sentAt) {
  if (head.length > 0 && WaitDataFrame(head.length) != 1) return -1;
  TellReply(FrameOutcome::Late, sentAt);
  const std::size_t frame = FRAME_HEADER_SIZE + head.length;
  const std::size_t behind = Stored() > frame ? Stored() - frame : 0;
  std::copy_n(szReadBuf.begin() + static_cast<std::ptrdiff_t>(frame), behind, szReadBuf.begin());
  std::fill(szReadBuf.begin() + static_cast<std::ptrdiff_t>(behind), szReadBuf.end(), 0);
  dataSizeRec = static_cast<std::int32_t>(behind);
  return 1;
}

// The transport refused the request itself (a recording that holds no
// answer to it): no reply is waited for.
bool TransportRefused() {
  const LineFailure refusal = Line().Refusal();
  if (refusal == LineFailure::None) return false;
  lastFailure = refusal;
  const std::string text = Line().RefusalText();
  szStatus = text;
  TellLine(text);
  reply.outcome = FrameOutcome::NoLine;
  return true;
}

}  // namespace

int DataExchange(std::uint16_t count) {
  if (exchange_busy) {
    lastFailure = LineFailure::Busy;
    lastErrorReply = 0;
    return -1;
  }
  const ExchangeScope busy;
  Transport& line = Line();
  lastFailure = LineFailure::None;
  lastErrorReply = 0;
  const auto request = std::span(szWriteBuf).first(std::min<std::size_t>(count, FRAME_BUFFER_SIZE));
  const FrameHeader asked = head;
  // Bytes that came after the last reply (a late answer) must not lead this one.
  ThrowAwayStrayBytes(line);
  szReadBuf.fill(0);
  dataSizeRec = 0;
  settled = 0;
  // A failed write shows up as a missing reply.
  line.Write(request);
  const std::int64_t sentAt = TellSent(request);
  reply = ReplyFacts{};
  if (TransportRefused()) {
    TellReply(reply.outcome, sentAt);
    return -1;
  }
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
    settled = ReplyBytes().size();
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
  LookAtLine();
  const std::size_t stored = Stored();
  const std::size_t from = std::min(settled, stored);
  const std::size_t n = std::min(stored - from, out.size());
  std::copy_n(szReadBuf.begin() + static_cast<std::ptrdiff_t>(from), n, out.begin());
  // What did not fit moves to the front, where what arrives next goes behind it.
  std::copy(szReadBuf.begin() + static_cast<std::ptrdiff_t>(from + n),
            szReadBuf.begin() + static_cast<std::ptrdiff_t>(stored), szReadBuf.begin());
  dataSizeRec = static_cast<std::int32_t>(stored - from - n);
  settled = 0;
  return n;
}

void DiscardUnsolicitedBytes() {
  if (exchange_busy) return;
  Transport& line = CurrentTransport();
  if (line.IsOpen()) ThrowAwayStrayBytes(line);
  dataSizeRec = 0;
  settled = 0;
}

int CC_ClientTCP(std::uint32_t /*handle*/, int event, int /*error*/, void* /*callbackData*/) {
  auto& tcp = static_cast<TcpTransport&>(TcpLine());
  switch (event) {
    case TCP_DATAREADY:
      if (&Line() != &tcp) {
        // The conversation stays open after a switch to another line; what
        // it still sends must not mix into that line's reply.
        tcp.Drain();
        break;
      }
      TakeArrived(tcp);
      if (Stored() >= FRAME_BUFFER_SIZE) {
        // No reply is longer than the buffer: drop the rest, or it would lead the next reply.
        tcp.Drain();
      }
      break;
    case TCP_DISCONNECT:
      LoseLine(tcp);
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
  return Line().Name();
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
