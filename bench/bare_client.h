#pragma once
// The bare client the pace benchmarks measure against: the same request for
// an evaluation record over TCP, its reply read whole, nothing else done.

#include <QTcpSocket>
#include <cstdint>

#include "link/evaluation_record.h"
#include "link/frame.h"
#include "loop_measures.h"
#include "ui/utility.h"

// Asks for records for `seconds` and adds them to the tally.
inline void RunBareClient(int port, Tally& tally, double seconds) {
  QTcpSocket socket;
  socket.connectToHost("127.0.0.1", static_cast<quint16>(port));
  if (!socket.waitForConnected(2000)) return;
  socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
  const auto exchange = [&socket] {
    FillTxBuf(ORD_RAW, 0, nullptr, 0);
    socket.write(reinterpret_cast<const char*>(szWriteBuf.data()), FRAME_HEADER_SIZE);
    qint64 got = 0;
    while (got < static_cast<qint64>(kRecordReply)) {
      if (!socket.waitForReadyRead(2000)) return false;
      got += socket.readAll().size();
    }
    return true;
  };
  long records = 0;
  const double start = Timer();
  while (Timer() - start < seconds) {
    if (!exchange()) break;
    ++records;
  }
  tally.records += static_cast<double>(records);
  tally.seconds += Timer() - start;
}
