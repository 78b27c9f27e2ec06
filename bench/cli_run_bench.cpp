// velmar-vudad-cli run against the simulator: its records per second as a
// share of the bare client that makes the same request (goal: at least
// 0.95), in slices that alternate with the bare client's so both see the
// same load. The command line runs as its own process, its records going to
// a file; its pace is the records of a slice over the slice's seconds, which
// the command line counts from its first request, so its start-up (process,
// connect, identification) is not counted against it.
//
//   cli_run_bench [SLICES]    (8 slices of 1 s each unless given)

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "bare_client.h"
#include "bench_sim.h"
#include "cli_output.h"
#include "cli_run.h"
#include "support/sim_process.h"

namespace {

constexpr double kSliceSeconds = 1.0;
constexpr int kSlices = 8;
constexpr double kPaceGoal = 0.95;
constexpr int kProcessMs = 30000;

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int slices = argc > 1 ? std::atoi(argv[1]) : kSlices;
  SimProcess sim;
  if (!SimStarted(sim)) return 1;
  QTemporaryDir dir;
  const QString out = dir.filePath("records.csv");
  Tally cli;
  Tally bare;
  for (int slice = 0; slice < slices; ++slice) {
    // The simulator serves one client at a time: the command line has closed
    // its connection when it ends, the bare client comes after it.
    if (!RunCli({"--tcp", LocalAddress(sim.tcpPort()), "run", "--seconds",
                 QString::number(kSliceSeconds)},
                out, kProcessMs)) {
      return 1;
    }
    cli.records += RecordLines(out);
    cli.seconds += kSliceSeconds;
    RunBareClient(sim.tcpPort(), bare, kSliceSeconds);
  }
  const double share = cli.perSecond() / bare.perSecond();
  std::printf(
      "velmar-vudad-cli run: %.1f records/s, bare client %.1f records/s, %.3f of the bare "
      "client (goal >= %.2f: %s)\n",
      cli.perSecond(), bare.perSecond(), share, kPaceGoal, Verdict(share >= kPaceGoal));
  return 0;
}
