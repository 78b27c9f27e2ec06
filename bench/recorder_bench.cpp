// Processor time of a polled recording with a 2 s increment against the
// simulator over TCP loopback: the recording takes three samples (about 6 s)
// and prints CPU seconds per wall second of the program (goal: close to 0;
// between samples it waits in ProcessSystemEvents rather than spin).

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/main_window.h"
#include "bench_sim.h"
#include "bench_window.h"
#include "link/connection.h"
#include "link/exchange.h"
#include "link/line_state.h"
#include "link/tcp_client.h"
#include "loop_measures.h"
#include "model/parameter_model.h"
#include "model/sensor_limits.h"
#include "support/sim_process.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

constexpr double kIncrement = 2.0;
constexpr int kSamples = 3;

}  // namespace

int main(int argc, char** argv) {
  PreferOffscreen();
  QApplication app(argc, argv);
  SimProcess sim;
  if (!SimStarted(sim)) return 1;
  if (!OpenProgramWindow() || !ConnectTcp(sim.tcpPort())) return 1;

  const auto file = std::filesystem::temp_directory_path() / "recorder_bench.dat";
  std::filesystem::remove(file);
  rec_fname = file.string();
  SetCtrlVal(pRec, REC_NUMinctime, kIncrement);
  SetCtrlVal(pRec, REC_NUMsample, kSamples);

  const double cpu0 = CpuSeconds();
  const double wall0 = Timer();
  DeliverEvent(pRec, REC_CBTNStartRecord, EVENT_COMMIT);
  const double wall = Timer() - wall0;
  const double cpu = CpuSeconds() - cpu0;
  std::string status;
  GetCtrlVal(pPA, PANEL_TEXTstatus, status);
  std::printf("recording %d samples, increment %.1f s: wall %.3f s  cpu %.3f s  cpu/wall %.4f\n",
              kSamples, kIncrement, wall, cpu, cpu / wall);
  std::printf("status: %s\n", status.c_str());
  std::filesystem::remove(file);
  DisconnectFromTCPServer(tcp_hconversation);
  DiscardPanel(pPA);
  return 0;
}
