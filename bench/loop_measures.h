#pragma once
// What the loop benchmarks measure with: the process's processor time, a
// tally of records over slices, a figure's verdict against its goal, and the
// program's TCP conversation with a count of the evaluation records whose
// reply came whole.

#include <sys/resource.h>

#include <cstdint>

#include "link/connection.h"
#include "link/evaluation_record.h"
#include "link/exchange.h"
#include "link/frame.h"
#include "link/line_state.h"
#include "link/tcp_client.h"

// Processor seconds the process has used, user and system.
inline double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Records and the seconds they took, summed over slices.
struct Tally {
  double records = 0.0;
  double seconds = 0.0;
  double cpu = 0.0;
  double perSecond() const { return seconds > 0.0 ? records / seconds : 0.0; }
  double cpuPerSecond() const { return seconds > 0.0 ? cpu / seconds : 0.0; }
  double cpuPerRecord() const { return records > 0.0 ? cpu / records : 0.0; }
  void add(const Tally& other) {
    records += other.records;
    seconds += other.seconds;
    cpu += other.cpu;
  }
};

// How a figure stands against its goal, in the lines printed.
inline const char* Verdict(bool met) {
  return met ? "met" : "NOT MET";
}

inline constexpr std::int32_t kRecordReply =
    static_cast<std::int32_t>(FRAME_HEADER_SIZE + RAW_SIZE);

// Records whose reply came whole over TCP, counted by the program's own
// conversation callback the moment the reply's last byte is stored.
inline long tcpRecords = 0;

inline int CountingClientTCP(std::uint32_t handle, int event, int error, void* data) {
  const std::int32_t before = dataSizeRec;
  const int r = CC_ClientTCP(handle, event, error, data);
  if (event == TCP_DATAREADY && before < kRecordReply && dataSizeRec >= kRecordReply) ++tcpRecords;
  return r;
}

// Connects the program's line to the sensor on the local port, with the
// program's own conversation callback or the one that counts.
inline bool ConnectTcp(int port, TcpCallback callback = CC_ClientTCP) {
  comtype = COMTYPE_TCP;
  if (ConnectToTCPServer(&tcp_hconversation, port, "127.0.0.1", callback, nullptr,
                         2 * TCP_TIMEOUT) != 0) {
    return false;
  }
  tcp_con = 1;
  return true;
}

inline bool ConnectCountingTcp(int port) {
  return ConnectTcp(port, CountingClientTCP);
}

inline void DisconnectTcp() {
  DisconnectFromTCPServer(tcp_hconversation);
  tcp_hconversation = 0;
  tcp_con = 0;
}
