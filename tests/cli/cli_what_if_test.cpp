// what-if against the simulated sensor: for every calculation mode and every
// evaluation mode, a teach table whose rows catch part of the records of the
// simulator's drifting surface and leave the rest to no row, a run recorded
// as run's JSON lines and as a capture, and the program's reading of the
// table agreeing with the sensor's row on every one of 10,000 records, the
// two recordings giving the same report. The simulator evaluates with a model
// of its own (sim/evaluation.cpp), so this checks one against the other.

#include <array>
#include <cmath>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "files/evidence_file.h"
#include "files/parameter_file.h"
#include "model/teach_reading.h"

namespace {

constexpr std::uint64_t kRecords = 10000;
constexpr std::uint64_t kSampleRecords = 2500;
constexpr int kRunMs = 600000;
// Where the surface's clock stands when each run starts: every run sees the
// stretch of the drift the sample saw.
constexpr const char* kSurfaceStart = "surface at 1000";
// Rows in use; a seventh row beyond them would catch every record.
constexpr std::size_t kRows = 6;

class WhatIfAgreementTest : public CliSuite, public testing::WithParamInterface<std::uint16_t> {
 protected:
  static CliResult Long(const std::vector<std::string>& args) {
    return RunCli(args, CliEnvironment(dir_.string()), kRunMs);
  }
  static std::vector<std::string> Tcp(std::vector<std::string> command) {
    return On(CliTransport::Tcp, std::move(command));
  }

  // Writes the parameters as a file of the whole form (it carries VLEN) and
  // sends set 0 of it into the sensor's RAM.
  static void Send(const SensorParameters& parameters, const std::string& path) {
    ASSERT_EQ(WriteParaFile(path, parameters, ParaFileForm::Whole), 0);
    const CliResult sent = Cli(Tcp({"send", "--to", "ram", "--set", "0", path}));
    ASSERT_EQ(sent.status, 0) << sent.err;
  }

  // run --count N from the surface's start, as JSON lines into `lines` and,
  // when given, as a capture.
  static void Record(std::uint64_t count, const std::string& lines, const std::string& capture) {
    Sim(kSurfaceStart);
    std::vector<std::string> args = {"run", "--format", "jsonl", "--count", std::to_string(count)};
    if (!capture.empty()) args.insert(args.begin(), {"--capture", capture});
    const CliResult run = Long(Tcp(args));
    ASSERT_EQ(run.status, 0) << run.err;
    std::ofstream(lines, std::ios::binary) << run.out;
  }
};

EvidenceFile Read(const std::string& path) {
  EvidenceFileResult r = ReadEvidenceFile(path);
  EXPECT_TRUE(r.ok) << r.error;
  return std::move(r.file);
}

// The share of the records no row takes, read as BEST HIT.
double NoneShare(const std::vector<EvidenceRecord>& records, const TeachTable& table,
                 const TeachReading& reading) {
  TeachReading best = reading;
  best.evalMode = 1;
  const TeachShapes shapes(table, best);
  std::size_t none = 0;
  for (const EvidenceRecord& r : records) none += shapes.Match(r.features) == NO_ROW_MATCHED;
  return static_cast<double>(none) / static_cast<double>(records.size());
}

// Rows made of records from the first part of the sample, their tolerances
// chosen so that about half of that part falls in no row: the runs then meet
// records inside rows, records between them and records the drift took
// elsewhere.
void TeachFrom(const std::vector<EvidenceRecord>& sample, const TeachReading& reading,
               TeachTable& table) {
  const std::vector<EvidenceRecord> early(sample.begin(), sample.begin() + sample.size() / 4);
  for (std::size_t r = 0; r < kRows; ++r) {
    const FeatureValues& f = early[early.size() * (2 * r + 1) / (2 * kRows)].features;
    table[r] = {f[0], f[1], f[2], f[3], f[4], 0, 0, 0};
  }
  // Beyond Max-Vector-No: a row that holds everything, which a reading of
  // more rows than the set uses would match.
  table[kRows] = table[0];
  table[kRows][TOL] = 65535;
  table[kRows][EXPT_TOL] = 65535;

  static constexpr std::array<std::uint16_t, 16> kTolerances = {0,  1,  2,  3,  5,   8,   12,  18,
                                                                27, 40, 60, 90, 135, 200, 300, 450};
  double bestDistance = 2.0;
  std::array<std::uint16_t, 2> best{};
  for (const std::uint16_t tol : kTolerances) {
    for (const std::uint16_t exptTol : kTolerances) {
      for (std::size_t r = 0; r < kRows; ++r) table[r][TOL] = tol, table[r][EXPT_TOL] = exptTol;
      const double distance = std::abs(NoneShare(early, table, reading) - 0.5);
      if (distance < bestDistance) bestDistance = distance, best = {tol, exptTol};
    }
  }
  for (std::size_t r = 0; r < kRows; ++r) table[r][TOL] = best[0], table[r][EXPT_TOL] = best[1];
}

TEST_P(WhatIfAgreementTest, ReadingAgreesWithTheSensorInEveryEvaluationMode) {
  const std::uint16_t calcMode = GetParam();
  const CliResult got = Cli(Tcp({"get", "--from", "ram", "--out", Path("ram.ini")}));
  ASSERT_EQ(got.status, 0) << got.err;
  SensorParameters parameters = DefaultSensorParameters();
  ASSERT_FALSE(ReadParaFile(Path("ram.ini"), parameters).has_value());
  // Every feature drifts: the exposure regulated against the brightness,
  // the area split inside the stripes' range.
  ParameterSet& set = parameters.set(0);
  set.Exposure_Mode = 2;
  set.Spectra_Area_Split = 300;
  set.Max_Vector_No = static_cast<std::uint16_t>(kRows);
  set.Calc_Mode = calcMode;
  set.Eval_Mode = 1;
  const std::string tablePath = Path("table.ini");
  ASSERT_NO_FATAL_FAILURE(Send(parameters, tablePath));
  ASSERT_NO_FATAL_FAILURE(Record(kSampleRecords, Path("sample.jsonl"), ""));
  const EvidenceFile sample = Read(Path("sample.jsonl"));
  ASSERT_EQ(sample.records.size(), kSampleRecords);
  TeachFrom(sample.records, ReadingOf(set), parameters.table(0));

  for (const std::uint16_t evalMode : {0, 1, 2}) {
    SCOPED_TRACE("calculation mode " + std::to_string(calcMode) + ", evaluation mode " +
                 std::to_string(evalMode));
    parameters.set(0).Eval_Mode = evalMode;
    ASSERT_NO_FATAL_FAILURE(Send(parameters, tablePath));
    const std::string lines = Path("run.jsonl");
    const std::string capture = Path("run.pcapng");
    ASSERT_NO_FATAL_FAILURE(Record(kRecords, lines, capture));

    const CliResult fromLines = Cli({"what-if", "--table", tablePath, "--records", lines});
    const CliResult fromCapture = Cli({"what-if", "--table", tablePath, "--records", capture});
    ASSERT_EQ(fromLines.status, 0) << fromLines.err;
    ASSERT_EQ(fromCapture.status, 0) << fromCapture.err;
    EXPECT_EQ(fromLines.err, "");
    EXPECT_EQ(fromCapture.err, "");
    EXPECT_EQ(fromLines.out, fromCapture.out);
    const Lines out = SplitLines(fromLines.out);
    ASSERT_EQ(out.whole.size(), kRows + 2) << fromLines.out;
    EXPECT_EQ(out.whole.back(), "agreement with the sensor: 100.0 % of 10000 records")
        << fromLines.out;

    // The sensor's own rows: a table that caught everything or nothing
    // would prove nothing.
    const EvidenceFile run = Read(lines);
    std::set<std::uint16_t> rows;
    std::uint64_t none = 0;
    for (const EvidenceRecord& r : run.records) {
      if (r.sensorRow == NO_ROW_MATCHED) {
        ++none;
      } else {
        rows.insert(r.sensorRow);
      }
    }
    std::cout << "calc " << calcMode << " eval " << evalMode << ": " << kRecords - none
              << " records in " << rows.size() << " rows, " << none << " in none\n";
    EXPECT_GE(rows.size(), 2u);
    if (evalMode == 2) {
      EXPECT_EQ(none, 0u);  // MIN DIST takes the nearest row in any case
    } else {
      EXPECT_GT(none, 0u);
      EXPECT_LT(none, kRecords);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCalculationMode, WhatIfAgreementTest,
                         testing::Range<std::uint16_t>(0, 14),
                         [](const testing::TestParamInfo<std::uint16_t>& info) {
                           return "CalcMode" + std::to_string(info.param);
                         });

}  // namespace
