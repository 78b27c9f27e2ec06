#pragma once
// TCP client conversations addressed by handle. The conversation callback
// receives its events inside event processing (the event loop or
// ProcessSystemEvents), on the user-interface thread.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Events of the conversation callback.
enum : int {
  TCP_CONNECT = 1,
  TCP_DISCONNECT = 2,  // the server closed the conversation; its handle is gone afterwards
  TCP_DATAREADY = 3,
};

// Error codes; the numbers are those the connection messages are keyed by.
enum : int {
  TCP_ERR_UNABLE_TO_REGISTER_SERVICE = -1,
  TCP_ERR_UNABLE_TO_ESTABLISH_CONNECTION = -2,  // host name not found
  TCP_ERR_FAILED_TO_CONNECT = -4,               // refused, or no route to the host
  TCP_ERR_READ_FAILED = -7,
  TCP_ERR_WRITE_FAILED = -8,
  TCP_ERR_INVALID_PARAMETER = -9,
  TCP_ERR_TIMEOUT = -11,
  TCP_ERR_GENERAL_IO = -13,
  TCP_ERR_CONNECTION_CLOSED = -14,
};

using TcpCallback = int (*)(std::uint32_t handle, int event, int error, void* callbackData);

// Connects within timeoutMs (host lookup included); socket and timer events
// run meanwhile, operator input does not. On success stores the
// new handle (never 0) and returns 0; the callback then gets TCP_CONNECT at
// the next event processing. Negative TCP_ERR_* on failure.
int ConnectToTCPServer(std::uint32_t* handle, int port, std::string_view host, TcpCallback callback,
                       void* callbackData, int timeoutMs);

// Why the last ConnectToTCPServer failed, in plain words: "name not
// resolved", "connection refused", "no answer within 4 s", or the system's
// own text; empty after a success.
std::string TcpLastConnectFailure();

// Reads what has arrived, at most buffer.size() bytes. When nothing has, it
// waits up to timeoutMs for data (timeoutMs 0: does not wait). Returns the
// bytes read or a negative TCP_ERR_* code.
int ClientTCPRead(std::uint32_t handle, std::span<std::uint8_t> buffer, int timeoutMs);

// Sends the bytes, waiting up to timeoutMs for them to leave. Returns the
// bytes written or a negative TCP_ERR_* code.
int ClientTCPWrite(std::uint32_t handle, std::span<const std::uint8_t> bytes, int timeoutMs);
// Throws away every byte that has arrived and not been read, also what the
// system holds that no event processing has fetched yet; no callback runs.
// The bytes go behind what *thrown holds, when given. The number of bytes
// thrown away, or a negative TCP_ERR_*.
int ClientTCPDiscard(std::uint32_t handle, std::vector<std::uint8_t>* thrown = nullptr);

// Ends the connect or close wait under way at once, and makes every later
// one end at once too: the program is ending. A connect then fails with
// TCP_ERR_TIMEOUT; a close does not wait for the server.
void AbandonTcpWaits();

// Ends the conversation from this side; the callback gets no further events.
// With waitMs, it first stops sending and waits up to that long (socket and
// timer events run meanwhile, operator input does not) until the server has
// closed its end too, throwing away what it still sends: a server that serves
// one client at a time takes the next only once it has let this one go. 0, or
// TCP_ERR_TIMEOUT when the server had not closed its end in time (the
// conversation is ended all the same).
int DisconnectFromTCPServer(std::uint32_t handle, int waitMs = 0);
