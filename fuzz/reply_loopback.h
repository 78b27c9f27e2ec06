#pragma once
// The sensor's side of the reply fuzz targets: a loopback TCP server that the
// program's TCP conversation is connected to. Each whole request it receives
// is answered with the reply set last, padded with zeros to the full reply
// buffer, so an exchange never waits for a timeout and every byte of one
// reply has arrived before the next input starts.

#include <cstddef>
#include <cstdint>
#include <span>

// Makes the application, the server and the program's conversation (comtype
// TCP, tcp_con 1). false when any of it fails.
bool StartReplyLoopback(const char* programName);

// The reply to every request from now on: the first FRAME_BUFFER_SIZE bytes
// of reply, sent in two writes, the first of split bytes.
void SetReply(std::span<const std::uint8_t> reply, std::size_t split);

// Lets the rest of the last reply sent since SetReply arrive and be stored.
// true when no request came, or the whole padded reply arrived.
bool SettleReply();
