#pragma once
// Serial ports addressed by number (1 to 256), over POSIX termios. Port
// numbers map to devices through the port map. Every call returns a negative
// RS232_ERR_* code on failure.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

enum : int {
  RS232_ERR_UNKNOWN_SYSTEM = -1,
  RS232_ERR_INVALID_PORT = -2,
  RS232_ERR_PORT_NOT_OPEN = -3,
  RS232_ERR_IO = -4,
  RS232_ERR_NO_PORT = -6,
  RS232_ERR_CANNOT_OPEN = -7,
  RS232_ERR_INVALID_PARAMETER = -13,
  RS232_ERR_TIMEOUT = -99,
};

// Parity argument of OpenComConfig.
enum : int {
  PARITY_NONE = 0,
  PARITY_ODD = 1,
  PARITY_EVEN = 2,
};

// Error bits of GetComStat.
enum : int {
  COM_ERR_INPUT_LOST = 0x01,
  COM_ERR_PARITY = 0x10,
  COM_ERR_FRAMING = 0x40,
};

// Opens the port in raw mode without handshake, exclusively (no other
// program may open it while it is open here). An empty device name takes the
// device from the port map. Baud rates 1200 to 115200; data bits 5 to 8;
// stop bits 1 or 2. The queue sizes are checked but the driver's own buffers
// serve as queues. A port that is already open is closed and opened again.
// 0 on success.
int OpenComConfig(int port, std::string_view deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize);
int CloseCom(int port);

// Timeout of ComRd and ComWrt in seconds (10 s until set).
int SetComTime(int port, double seconds);
// 0: no hardware handshake; 1: RTS/CTS handshake.
int SetCTSMode(int port, int mode);

// Writes the bytes, waiting up to the port timeout while the driver's buffer
// is full. Returns the bytes written, or RS232_ERR_TIMEOUT when none could be.
int ComWrt(int port, std::span<const std::uint8_t> bytes);
// Reads until the buffer is full or the port timeout has passed; returns the
// bytes read (possibly fewer than asked for).
int ComRd(int port, std::span<std::uint8_t> buffer);

// Bytes waiting at the port. RS232_ERR_IO once the line is gone: the device
// hung up or was unplugged, or the far end of a pseudo-terminal closed.
int GetInQLen(int port);
int GetOutQLen(int port);
int FlushInQ(int port);
int FlushOutQ(int port);

// Error bits (COM_ERR_*) seen since the last call. Taken from the driver's
// error counters; a device without counters (a pseudo-terminal) reports 0.
int GetComStat(int port);

// Test seam: the next GetComStat of the open port also reports these bits.
void InjectComErrors(int port, int bits);

// Why the last OpenComConfig of the port failed, in plain words naming the
// device (for the connection log); empty after a successful open.
std::string ComOpenFailureText(int port);

// The device the port was last opened on when that open named it, rather
// than taking it from the port map; empty otherwise. It stays after the
// port is closed, so a line that went can still be named.
std::string ComNamedDevice(int port);

// Closes every port still open (at shut-down, whatever rs232port says now).
void CloseAllComPorts();
