/*
 * Defines the one SensorLine and gives its parts short names. The names are references, so a write
 * through head or stop_flag changes sensorLine itself. LineHold objects count the holds on the
 * line, and the release hook runs when the last of them ends.
 */
#include "link/line_state.h"

#include "link/exchange.h"

SensorLine sensorLine;

// The program's names for the parts of the line.
FrameHeader& head = sensorLine.head;
FrameBuffer& szWriteBuf = sensorLine.writeBuf;
FrameBuffer& szReadBuf = sensorLine.readBuf;
std::int32_t& dataSizeRec = sensorLine.received;
bool& exchange_busy = sensorLine.exchangeBusy;
std::int32_t& stop_flag = sensorLine.stopFlag;
std::int32_t& exit_flag = sensorLine.exitFlag;

std::uint16_t& comtype = sensorLine.connection.comtype;
std::uint16_t& rs232port = sensorLine.connection.rs232port;
std::uint16_t& rs232baudrate = sensorLine.connection.rs232baudrate;
std::int32_t& rs232_con = sensorLine.connection.rs232_con;
FixedText<260>& szIPhostName = sensorLine.connection.szIPhostName;
FixedText<260>& szPortNum = sensorLine.connection.szPortNum;
std::int32_t& tcp_port = sensorLine.connection.tcp_port;
std::int32_t& tcp_con = sensorLine.connection.tcp_con;
std::uint32_t& tcp_hconversation = sensorLine.connection.tcp_hconversation;

namespace {
LineReleaseHook releaseHook = nullptr;
}  // namespace

void InitSensorLine() {
  // Only head and received return to their initial values; the connection, holds and flags stay as
  // they are.
  sensorLine.head = SensorLine{}.head;
  sensorLine.received = 0;
}

bool ExchangeInProgress() {
  return sensorLine.exchangeBusy;
}

bool SensorLineBusy() {
  return sensorLine.holds > 0;
}

LineHold::LineHold() {
  ++sensorLine.holds;
}

LineHold::~LineHold() {
  // Holds may nest, and only the outermost release calls the hook. The count drops first, so
  // SensorLineBusy already returns false when the hook starts.
  if (--sensorLine.holds == 0 && releaseHook != nullptr) releaseHook();
}

void SetLineReleaseHook(LineReleaseHook hook) {
  releaseHook = hook;
}

void StopLoops() {
  stop_flag = LOOP_IDLE;
}
