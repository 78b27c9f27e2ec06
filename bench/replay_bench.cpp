// A capture of RUN played back as fast as the program asks: a run of the
// command line against the simulator with faults at random (about 1 % of the
// replies: lost, late, damaged, refused, behind noise) is captured, then
// played back with --replay --speed 0. The figure is the capture's recorded
// duration over the replay's wall time, the process's start included (goal:
// at least 20 times faster than real time); the replay's lines must equal the
// live run's, byte for byte.
//
//   replay_bench [SECONDS [tcp|pty]]    (60 s over TCP unless given)

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "bench_sim.h"
#include "files/capture_file.h"
#include "support/sim_process.h"

namespace {

constexpr double kGoal = 20.0;
constexpr int kProcessMs = 600000;

// Six kinds of fault, each at 1/6 % of the replies.
const char* const kFaults[] = {
    "drop random 0.167 seed 31",
    "delay 2500 random 0.167 seed 32",
    "corrupt-data random 0.167 seed 33",
    "corrupt-header random 0.167 seed 34",
    "error 3 order 8 random 0.167 seed 35",
    "garbage 12 random 0.167 seed 36",
};

std::string ReadAll(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool RunCli(const QStringList& args, const QString& out, int& status) {
  QProcess cli;
  cli.setStandardOutputFile(out, QIODevice::Truncate);
  cli.start(QCoreApplication::applicationDirPath() + "/velmar-vudad-cli", args);
  if (!cli.waitForFinished(kProcessMs)) return false;
  status = cli.exitCode();
  if (status != 0) std::fprintf(stderr, "%s", cli.readAllStandardError().constData());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  const bool pty = argc > 2 && std::string(argv[2]) == "pty";
  SimProcess sim;
  if (!SimStarted(sim)) return 1;
  for (const char* rule : kFaults) sim.command(std::string("fault ") + rule);
  QTemporaryDir dir;
  const QString capture = dir.filePath("run.pcapng");
  const QString liveOut = dir.filePath("live.jsonl");
  const QString replayOut = dir.filePath("replay.jsonl");
  const QStringList line =
      pty ? QStringList{"--serial", QString::fromStdString(sim.ptyPath())}
          : QStringList{"--tcp", "127.0.0.1:" + QString::number(sim.tcpPort())};
  int status = -1;
  if (!RunCli(line + QStringList{"--capture", capture, "run", "--format", "jsonl", "--seconds",
                                 QString::number(seconds)},
              liveOut, status) ||
      status != 0) {
    std::fprintf(stderr, "the live run failed\n");
    return 1;
  }
  const std::string live = ReadAll(liveOut);
  const long records = static_cast<long>(std::count(live.begin(), live.end(), '\n'));
  const CaptureContents contents = ReadCapture(capture.toStdString());
  if (!contents.readable || contents.frames.empty()) {
    std::fprintf(stderr, "capture: %s\n", contents.error.c_str());
    return 1;
  }
  long faults = 0;
  for (const CapturedFrame& f : contents.frames) {
    if (f.kind == CapturedKind::Received && f.outcome != FrameOutcome::Answered) ++faults;
  }
  const double recorded = static_cast<double>(contents.frames.back().microseconds -
                                              contents.frames.front().microseconds) /
                          1e6;

  QElapsedTimer clock;
  clock.start();
  if (!RunCli({"--replay", capture, "--speed", "0", "run", "--format", "jsonl", "--count",
               QString::number(records)},
              replayOut, status) ||
      status != 0) {
    std::fprintf(stderr, "the replay failed\n");
    return 1;
  }
  const double replayed = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  const bool same = ReadAll(replayOut) == live;
  const double factor = recorded / replayed;
  std::printf("line %s: %ld records, %ld replies not answered whole (of %zu frames)\n",
              pty ? "pty" : "tcp", records, faults, contents.frames.size());
  std::printf("recorded %.2f s, replayed in %.3f s: %.1f times real time (goal: at least %.0f)\n",
              recorded, replayed, factor, kGoal);
  std::printf("replay's lines equal the live run's: %s\n", same ? "yes" : "NO");
  return same && factor >= kGoal ? 0 : 1;
}
