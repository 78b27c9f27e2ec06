// velmar-vudad-cli what-if from end to end: 1,000,000 of run's JSON lines
// read from their file and evaluated against a 21-row table, the command's
// whole run timed from its start to its last line, best of three. Goal: at
// most 1 s on one core (pin the benchmark, and so the command it starts,
// with taskset -c N).
//
//   what_if_command_bench [LINES]    (1,000,000 unless given)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include "evidence/evidence_record.h"
#include "files/parameter_file.h"
#include "model/sensor_parameters.h"
#include "publish/record_json.h"

namespace {

constexpr double kGoalSeconds = 1.0;

// 21 rows spread over the records' region, BEST HIT of FREQ/AMPL and the exposure.
SensorParameters Table() {
  SensorParameters p = DefaultSensorParameters();
  p.set(0).Calc_Mode = 4;
  p.set(0).Eval_Mode = 1;
  p.set(0).Max_Vector_No = 21;
  for (std::size_t r = 0; r < TTABLE_USED_ROWS; ++r) {
    TeachRow& row = p.table(0)[r];
    row[FREQ] = static_cast<std::uint16_t>(210 + 9 * r);
    row[AMPL] = static_cast<std::uint16_t>(320 + 13 * r);
    row[EXPT] = 100;
    row[TOL] = 20;
    row[EXPT_TOL] = 25;
  }
  return p;
}

// Features drifting over the rows' region (a part of them caught by none),
// each with the row the program's reading gives it as the sensor's row.
EvaluationRecord Drifting(std::size_t i, const SensorParameters& p) {
  EvaluationRecord r{};
  r.freq = static_cast<std::uint16_t>(200 + i % 211);
  r.ampl = static_cast<std::uint16_t>(300 + i % 307);
  r.area = static_cast<std::uint16_t>(i % 1024);
  r.vlen = static_cast<std::uint16_t>(400 + i % 83);
  r.expt = static_cast<std::uint16_t>(900 + i % 300);
  r.hitVector = MatchedRow(EvidenceOf(r, {}).features, p.table(0), ReadingOf(p.set(0)));
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::size_t lines = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1'000'000;
  const auto dir = std::filesystem::temp_directory_path() /
                   ("what_if_command_bench-" + std::to_string(QCoreApplication::applicationPid()));
  std::filesystem::create_directories(dir);
  const std::string records = (dir / "run.jsonl").string();
  const std::string table = (dir / "table.ini").string();
  const SensorParameters parameters = Table();
  {
    std::ofstream json(records, std::ios::binary);
    const auto start = std::chrono::system_clock::now();
    for (std::size_t i = 0; i < lines; ++i) {
      JsonObject object = EvaluationJson(Drifting(i, parameters));
      json << object.Add("time", MillisecondTime(start + std::chrono::milliseconds(i))).Text()
           << '\n';
    }
  }
  if (WriteParaFile(table, parameters, ParaFileForm::Whole) < 0) {
    std::fprintf(stderr, "the table could not be written to %s\n", table.c_str());
    return 1;
  }

  double best = 1e9;
  QByteArray lastLine;
  for (int run = 0; run < 3; ++run) {
    QProcess cli;
    const auto t0 = std::chrono::steady_clock::now();
    cli.start(QCoreApplication::applicationDirPath() + "/velmar-vudad-cli",
              {"what-if", "--table", QString::fromStdString(table), "--records",
               QString::fromStdString(records)});
    if (!cli.waitForFinished(120'000) || cli.exitCode() != 0) {
      std::fprintf(stderr, "velmar-vudad-cli what-if: %s\n",
                   cli.readAllStandardError().constData());
      std::filesystem::remove_all(dir);
      return 1;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - t0;
    best = std::min(best, took.count());
    const QList<QByteArray> out = cli.readAllStandardOutput().trimmed().split('\n');
    lastLine = out.isEmpty() ? QByteArray() : out.back();
  }
  const auto size = std::filesystem::file_size(records);
  std::filesystem::remove_all(dir);
  std::printf("%s\n", lastLine.constData());
  std::printf(
      "what-if over %zu of run's JSON lines (%.0f MB), 21 rows: %.2f s  goal <= %.1f s: %s\n",
      lines, static_cast<double>(size) / 1e6, best, kGoalSeconds,
      best <= kGoalSeconds ? "met" : "MISSED");
  return best <= kGoalSeconds ? 0 : 2;
}
