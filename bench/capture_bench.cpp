// The capture's cost to RUN, against the simulator with the window shown.
//
// RUN's records per second without a capture and with the window's capture
// running (CAPTURE... as the operator starts it: every frame into a pcapng
// file in a temporary folder), the sensor answering at once; in slices that
// alternate, so both see the same load. Goal: with the capture at least 0.98
// of without, as the median of the pairs of slices (a burst of load from
// elsewhere spoils one pair, not the figure); the share over all slices
// beside it. Also the program's processor time per record in each, and the
// capture's size per hour of RUN at this pace.
//
// Also the time the capture's observer call takes for one frame of a
// record's size, by itself (the copy into the writer's queue).
//
//   capture_bench
#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/capture_control.h"
#include "bench_sim.h"
#include "bench_window.h"
#include "files/capture_file.h"
#include "link/connection.h"
#include "link/evaluation_record.h"
#include "link/exchange.h"
#include "link/line_state.h"
#include "link/tcp_client.h"
#include "loop_measures.h"
#include "paired_ratio.h"
#include "support/sim_process.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"
#include "window_run_slice.h"

namespace {

constexpr int kSlices = 30;
constexpr double kSliceSeconds = 0.5;
constexpr double kGoal = 0.98;
constexpr int kAdds = 200'000;

// Nanoseconds the writer's Add takes for one reply of a record's size, the
// writer's thread writing meanwhile (waits for room now and then, untimed).
double AddNanoseconds(const std::string& path) {
  std::string error;
  auto writer = CaptureWriter::Open(path, CaptureHeader{"bench", "tcp", "-", 0}, error);
  if (writer == nullptr) return -1;
  const std::vector<std::uint8_t> reply(kRecordReply, 0x5A);
  std::chrono::duration<double, std::nano> took{};
  constexpr int kBurst = 1000;  // a quarter of the queue: never full
  for (int done = 0; done < kAdds; done += kBurst) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kBurst; ++i) {
      writer->Add(done + i, CapturedKind::Received, FrameOutcome::Answered, reply);
    }
    took += std::chrono::steady_clock::now() - t0;
    writer->Flush();
  }
  writer->Close();
  return took.count() / kAdds;
}

}  // namespace

int main(int argc, char** argv) {
  PreferOffscreen();
  QApplication app(argc, argv);
  QTemporaryDir dir;
  SimProcess sim;
  if (!SimStarted(sim) || !dir.isValid()) return 1;
  if (!OpenProgramWindow()) return 1;
  std::printf("platform %s\n", QApplication::platformName().toUtf8().constData());
  std::printf("the capture's observer call, one %d-byte reply: %.1f ns\n", kRecordReply,
              AddNanoseconds(dir.filePath("add.pcapng").toStdString()));
  std::fflush(stdout);

  if (sim.command("fault clear") != "OK" || !ConnectCountingTcp(sim.tcpPort())) return 1;
  Settle();
  std::uintmax_t capturedBytes = 0;
  int slices = 0;
  const PairedRuns runs = RunPairs(kSlices, [&](bool withCapture, Tally& tally) {
    const std::string path = dir.filePath(QString("run-%1.pcapng").arg(slices++)).toStdString();
    // Started before RUN: making the file is not RUN's cost.
    if (withCapture) StartCaptureFile(path);
    Settle();
    RunSlice(tally, kSliceSeconds);
    if (withCapture) {
      StopCaptureFile();
      capturedBytes += std::filesystem::file_size(path);
      std::filesystem::remove(path);
    }
    Settle();
  });
  PrintPairedPace(runs, {"capture off", "capture on", "off"}, kGoal);
  PrintPairedCpu(runs, "capture off", "capture on");
  const Tally& on = runs.with;
  const double bytesPerRecord = static_cast<double>(capturedBytes) / on.records;
  std::printf(
      "capture size: %.1f bytes per record (request and reply); %.2f GB per hour of RUN at "
      "%.0f records/s\n",
      bytesPerRecord, bytesPerRecord * on.perSecond() * 3600.0 / 1e9, on.perSecond());
  DiscardCaptures();
  DisconnectFromTCPServer(tcp_hconversation);
  DiscardPanel(pPA);
  return 0;
}
