#pragma once
// Connection settings and state: which transport, which serial port or TCP
// server, and whether it is open. The exchange reads them; the connection
// set-up writes them.

#include <cstdint>
#include <string_view>

#include "common/fixed_text.h"

// Values of comtype.
enum : std::uint16_t {
  COMTYPE_RS232 = 0,
  COMTYPE_TCP = 1,
};

// Start values: serial port 1 at 115200 baud (index 4), TCP port 5000, no host.
inline constexpr std::uint16_t DEFAULT_COMTYPE = COMTYPE_RS232;
inline constexpr std::uint16_t DEFAULT_RS232_PORT = 1;
inline constexpr std::uint16_t DEFAULT_BAUD_INDEX = 4;
inline constexpr std::int32_t DEFAULT_TCP_PORT = 5000;
inline constexpr const char* DEFAULT_TCP_PORT_TEXT = "5000";

// The connection settings and state, parts of the line's state (link/line_state.h).
struct LineConnection {
  std::uint16_t comtype = DEFAULT_COMTYPE;
  std::uint16_t rs232port = DEFAULT_RS232_PORT;
  std::uint16_t rs232baudrate = DEFAULT_BAUD_INDEX;
  std::int32_t rs232_con = 0;
  FixedText<260> szIPhostName;
  FixedText<260> szPortNum{DEFAULT_TCP_PORT_TEXT};
  std::int32_t tcp_port = DEFAULT_TCP_PORT;
  std::int32_t tcp_con = 0;
  std::uint32_t tcp_hconversation = 0;
};

extern std::uint16_t& comtype;            // COMTYPE_RS232 or COMTYPE_TCP
extern std::uint16_t& rs232port;          // serial port number, 1 to 256
extern std::uint16_t& rs232baudrate;      // baud index: 0 = 9600 ... 4 = 115200
extern std::int32_t& rs232_con;           // 1 open, 0 closed, negative: the error of a failed open
extern FixedText<260>& szIPhostName;      // IP address or host name of the sensor
extern FixedText<260>& szPortNum;         // TCP port number as the operator typed it
extern std::int32_t& tcp_port;            // TCP port number the connect uses
extern std::int32_t& tcp_con;             // 1 connected, 0 not
extern std::uint32_t& tcp_hconversation;  // conversation handle, 0 when none

// The connection settings (transport, port, baud rate, host and TCP port)
// back to their start values; what is open stays open.
void SetConnectionDefaults();
// The start state: the start values, nothing open.
void InitConnection();

// Ends the TCP conversation that is open, if any, and waits until the sensor
// has let it go, at most as long as a connect may take (2 × TCP_TIMEOUT): a
// sensor that serves one client at a time takes a new conversation only then,
// so one opened at once would wait unanswered in its backlog.
void CloseTcpConversation();

// The text of the transport comtype names: a failure reads differently over
// TCP and over the serial line.
std::string_view TransportText(std::string_view tcp, std::string_view serial);

// Behind the line's name, for a serial line that hung up or went away (both
// front ends tell it so; a TCP close each tells in its own words).
inline constexpr std::string_view kSerialLineLost =
    ": the line was lost (the device hung up or is gone)";
