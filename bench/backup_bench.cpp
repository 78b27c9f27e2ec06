// velmar-vudad-cli backup of twenty simulated sensors with --jobs 20 against
// the backup of one of them: the time of the twenty over the time of the one
// (goal: at most 2). Both go through a sensors file, so both pay the same
// start of the program that runs the others; the rounds alternate so both
// see the same load, and the medians are compared.
//
//   backup_bench [ROUNDS]    (7 rounds unless given)

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/sim_process.h"

namespace {

constexpr int kSensors = 20;
constexpr int kRounds = 7;
constexpr double kGoal = 2.0;
constexpr int kProcessMs = 120000;

// Seconds of one backup of the sensors the file lists; negative when it failed.
double Backup(const QString& sensors, const QString& dir, int jobs) {
  QProcess cli;
  QElapsedTimer timer;
  timer.start();
  cli.start(QCoreApplication::applicationDirPath() + "/velmar-vudad-cli",
            {"backup", "--sensors", sensors, "--dir", dir, "--jobs", QString::number(jobs)});
  if (!cli.waitForFinished(kProcessMs) || cli.exitStatus() != QProcess::NormalExit ||
      cli.exitCode() != 0) {
    std::fprintf(stderr, "velmar-vudad-cli: %s\n", cli.readAllStandardError().constData());
    return -1.0;
  }
  return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : kRounds;
  QTemporaryDir dir;
  qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
  std::vector<std::unique_ptr<SimProcess>> sims;
  for (int i = 0; i < kSensors; ++i) {
    sims.push_back(std::make_unique<SimProcess>(
        std::vector<std::string>{"--serial", std::to_string(100 + i)}));
    if (!sims.back()->started()) {
      std::fprintf(stderr, "simulator: %s\n", sims.back()->error().c_str());
      return 1;
    }
  }
  const QString one = dir.filePath("one.txt");
  const QString all = dir.filePath("all.txt");
  {
    std::ofstream oneFile(one.toStdString());
    std::ofstream allFile(all.toStdString());
    for (int i = 0; i < kSensors; ++i) {
      const std::string line =
          "s" + std::to_string(i) + " --tcp 127.0.0.1:" + std::to_string(sims[i]->tcpPort()) + "\n";
      if (i == 0) oneFile << line;
      allFile << line;
    }
  }
  std::vector<double> single;
  std::vector<double> twenty;
  for (int round = 0; round < rounds; ++round) {
    const double a = Backup(one, dir.filePath("one"), 1);
    const double b = Backup(all, dir.filePath("all"), kSensors);
    if (a < 0 || b < 0) return 1;
    single.push_back(a);
    twenty.push_back(b);
  }
  const double ratio = Median(twenty) / Median(single);
  std::printf("backup of 1 sensor:   %.3f s (median of %d)\n", Median(single), rounds);
  std::printf("backup of %d sensors with --jobs %d: %.3f s (median of %d)\n", kSensors, kSensors,
              Median(twenty), rounds);
  std::printf("twenty / one: %.2f (goal at most %.1f) %s\n", ratio, kGoal,
              ratio <= kGoal ? "met" : "NOT MET");
  return 0;
}
