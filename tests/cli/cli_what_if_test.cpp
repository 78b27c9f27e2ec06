// what-if against the simulated sensor: for every calculation mode and every
// evaluation mode, a teach table whose rows catch part of the records of the
// simulator's drifting surface and leave the rest to no row, a run recorded
// as run's JSON lines and as a capture, and the program's reading of the
// table agreeing with the sensor's row on every one of 10,000 records, the
// two recordings giving the same report. The simulator evaluates with a model
// of its own (sim/evaluation.cpp), so this checks one against the other.

#include <algorithm>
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
// Where the surface's clock stands when each run starts, and how far each
// request answered moves it on (half a millisecond): every run sees the very records the sample
// saw, however fast or slow the machine lets it ask.
constexpr const char* kSurfaceStart = "surface at 1000";
constexpr const char* kSurfaceStep = "surface step 500";
// Rows in use; a seventh row beyond them would catch every record.
constexpr std::size_t kRows = 6;

class WhatIfAgreementTest : public CliSuite, public testing::WithParamInterface<std::uint16_t> {
 protected:
  void TearDown() override { Sim("surface run"); }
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
    Sim(kSurfaceStep);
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

// The row the program's reading picks in an evaluation mode.
std::uint16_t RowIn(const TeachShapes& shapes, const EvidenceRecord& r) {
  return shapes.Match(r.features);
}

TeachReading InMode(TeachReading reading, std::uint16_t evalMode) {
  reading.evalMode = evalMode;
  return reading;
}

struct TableFigures {
  double none = 0.0;          // share of the records in no row (BEST HIT)
  std::size_t differing = 0;  // records FIRST HIT and BEST HIT give different rows
};

TableFigures FiguresOf(const std::vector<EvidenceRecord>& records, const TeachTable& table,
                       const TeachReading& reading) {
  const TeachShapes first(table, InMode(reading, 0));
  const TeachShapes best(table, InMode(reading, 1));
  TableFigures f;
  std::size_t none = 0;
  for (const EvidenceRecord& r : records) {
    const std::uint16_t row = RowIn(best, r);
    none += row == NO_ROW_MATCHED;
    f.differing += row != RowIn(first, r);
  }
  f.none = static_cast<double>(none) / static_cast<double>(records.size());
  return f;
}

// Rows made of records of the sample, in three pairs: a record's features,
// after the same shifted down by the tolerances, so that the two shapes
// overlap by half and the records about the record lie in both and nearer
// to the second (where FIRST HIT and BEST HIT part, whatever the pace of the
// runs). The tolerances are chosen so that a good part of the sample falls
// in no row and as much as may in both rows of a pair. The runs, four times
// as long from the same start, meet records inside one row, inside two,
// between rows, and where the drift took them elsewhere.
void TeachFrom(const std::vector<EvidenceRecord>& sample, const TeachReading& reading,
               TeachTable& table) {
  constexpr std::size_t kPairs = kRows / 2;
  std::array<FeatureValues, kPairs> centres{};
  for (std::size_t p = 0; p < kPairs; ++p) {
    centres[p] = sample[sample.size() * (2 * p + 1) / (2 * kPairs)].features;
  }
  // Beyond Max-Vector-No: a row that holds everything, which a reading of
  // more rows than the set uses would match.
  const FeatureValues& c = centres[0];
  table[kRows] = {c[0], c[1], c[2], c[3], c[4], 65535, 65535, 0};

  const auto set = [&](std::uint16_t tol, std::uint16_t exptTol) {
    for (std::size_t p = 0; p < kPairs; ++p) {
      const FeatureValues& f = centres[p];
      const auto down = [](std::uint16_t word, std::uint16_t by) {
        return static_cast<std::uint16_t>(word > by ? word - by : 0);
      };
      table[2 * p] = {down(f[0], tol),
                      down(f[1], tol),
                      down(f[2], tol),
                      down(f[3], tol),
                      down(f[4], exptTol),
                      tol,
                      exptTol,
                      0};
      table[2 * p + 1] = {f[0], f[1], f[2], f[3], f[4], tol, exptTol, 0};
    }
  };
  static constexpr std::array<std::uint16_t, 16> kTolerances = {0,  1,  2,  3,  5,   8,   12,  18,
                                                                27, 40, 60, 90, 135, 200, 300, 450};
  // The tolerances with the most records where the two modes part, of those
  // that leave 10 % to 90 % of the sample to no row, else of those that leave
  // any; else those nearest to half in no row.
  const auto tier = [](const TableFigures& f) {
    if (f.differing == 0) return 0;
    return f.none >= 0.1 && f.none <= 0.9 ? 2 : f.none > 0.0 ? 1 : 0;
  };
  std::array<std::uint16_t, 2> best{};
  TableFigures chosen{2.0, 0};
  int chosenTier = -1;
  for (const std::uint16_t tol : kTolerances) {
    for (const std::uint16_t exptTol : kTolerances) {
      set(tol, exptTol);
      const TableFigures f = FiguresOf(sample, table, reading);
      const int t = tier(f);
      const bool better =
          t > chosenTier ||
          (t == chosenTier && (t > 0 ? f.differing > chosen.differing
                                     : std::abs(f.none - 0.5) < std::abs(chosen.none - 0.5)));
      if (better) chosen = f, chosenTier = t, best = {tol, exptTol};
    }
  }
  set(best[0], best[1]);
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
    // Records where FIRST HIT and BEST HIT pick different rows: where the
    // reading of the evaluation mode is put to the test.
    const std::size_t differing =
        FiguresOf(run.records, parameters.table(0), ReadingOf(set)).differing;
    std::cout << "calc " << calcMode << " eval " << evalMode << ": " << kRecords - none
              << " records in " << rows.size() << " rows, " << none << " in none, " << differing
              << " where FIRST HIT and BEST HIT part\n";
    EXPECT_GE(rows.size(), 2u);
    EXPECT_GT(differing, 0u);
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
