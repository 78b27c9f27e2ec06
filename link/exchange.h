#pragma once
// One request/reply transaction with the sensor over the open transport
// (link/transport.h). While it waits, pending user-interface events run, and
// over TCP the reply bytes arrive through CC_ClientTCP.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "link/line_failure.h"
#include "link/line_state.h"
#include "link/status_text.h"

// Reply timeout in seconds, for the header and again for the data (RS-232);
// also the serial port's read/write timeout. TCP waits allow 0.5 s more.
inline constexpr double TIMEOUT = 1.5;
// Timeout in milliseconds of every TCP read and write; the connect allows twice this.
inline constexpr std::int32_t TCP_TIMEOUT = 2000;

// A reply wait of the front end's own, in seconds, on either transport (a
// command line told to wait longer or shorter); 0 returns to the ones above.
void SetReplyTimeout(double seconds);

// The bytes of the current reply stored in szReadBuf, header included, on
// every transport. 0 before each request is sent.
extern std::int32_t& dataSizeRec;

// The transport is the one comtype names when the exchange starts (or the
// one SetLineTransport set); switching it meanwhile changes nothing for the
// exchange under way.
//
// Sends the first count bytes of szWriteBuf and receives the reply into
// szReadBuf (header in bytes 0 to 7, data from byte 8). 1 when a valid header
// and its valid data arrived (head then holds the reply's order, argument,
// length and data check byte), else -1 with the reason in szStatus (unchanged
// when the program is closing). While another exchange waits it returns -1
// at once and touches nothing, szStatus included.
int DataExchange(std::uint16_t count);

// The kind of failure of the last exchange that ended (None after a valid
// reply), and the sensor's error number when it was an error reply (else 0).
// A request refused because another exchange waits counts as Busy.
LineFailure LastExchangeFailure();
int LastErrorReply();

// Waits for the 8-byte reply header and checks it; on success the four
// outputs hold its fields. An error reply (order 0) fails.
int GetHeaderFrame(std::uint8_t& order, std::uint16_t& argument, std::uint16_t& length,
                   std::uint8_t& dataCheck);

// Waits for n data bytes behind the header and checks them against the
// length and data check byte in head.
int GetDataFrame(std::uint16_t n);

// Bytes the sensor sent by itself (trigger mode), outside any exchange:
// what has arrived on the transport behind the last exchange's reply, moved
// into out (at most out.size() bytes; the rest stays for the next call).
// Returns the bytes moved; 0 while an exchange waits, which owns them.
std::size_t TakeUnsolicitedBytes(std::span<std::uint8_t> out);
// Throws away what the sensor sent by itself and nobody has taken yet.
void DiscardUnsolicitedBytes();

// The TCP conversation callback: stores arriving reply bytes, notes a
// server-side disconnect. Always returns 0.
int CC_ClientTCP(std::uint32_t handle, int event, int error, void* callbackData);

// The line in words for the connection log: "TCP 127.0.0.1 port 5000",
// "serial port 1 (/dev/ttyS0)", or "serial device /dev/pts/3" for a device
// opened by its path, after the transport comtype names.
std::string LineName();
// The same for a serial line before it is open: "serial device DEVICE" when
// it is opened by its path, else the port and the port map's device.
std::string SerialLineName(int port, std::string_view device);

// Where the exchange tells why a reply did not come, beside the texts of
// szStatus: one line naming the line and the cause ("no answer within 2 s",
// "error reply 3 from the sensor"). None set: nothing is told.
using LineReportFunction = void (*)(std::string_view line);
void SetLineReportFunction(LineReportFunction report);

// Called when the sensor has ended the line: it closed the TCP conversation,
// or the serial line hung up (tcp_con or rs232_con is 0 by then, the serial
// port closed), inside event processing, also during an exchange's wait. A
// wait on the line ends at once then, with NoLine, and szStatus says so;
// until a line is open again, so do later ones.
using LineLostFunction = void (*)();
void SetLineLostFunction(LineLostFunction lost);
