// The what-if check over 1,000,000 records against a table of 21 rows (goal:
// at most 1 s on one core), for each evaluation mode in a mode of two
// features and the exposure (4, FREQ/AMPL + EXPT) and one of three (9,
// FREQ/AREA/AMPL). The records lie around the rows, most inside one, some
// inside two, a tenth in none, so that FIRST HIT and BEST HIT read far into
// the table as a real recording makes them. And a row proposed from the same
// records, for comparison. Run it pinned to one core:
//   taskset -c 3 build/reltest/bin/what_if_bench

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "evidence/row_proposal.h"
#include "evidence/what_if.h"

namespace {

constexpr std::size_t kRecords = 1000000;

// Row r at FREQ 1000 + 45 r, AMPL 500 + 40 (r % 5), AREA 300 + 30 (r % 3),
// EXPT 200, TOL 25 and EXPT-TOL 5: neighbours in FREQ overlap a little.
TeachTable Table() {
  TeachTable table = DefaultTeachTable();
  for (std::size_t r = 0; r < TTABLE_USED_ROWS; ++r) {
    table[r] = {static_cast<std::uint16_t>(1000 + 45 * r),
                static_cast<std::uint16_t>(500 + 40 * (r % 5)),
                static_cast<std::uint16_t>(300 + 30 * (r % 3)),
                100,
                200,
                25,
                5,
                0};
  }
  return table;
}

const std::vector<EvidenceRecord>& Records() {
  static const std::vector<EvidenceRecord> records = [] {
    const TeachTable table = Table();
    std::mt19937 random(2027);
    std::uniform_int_distribution<int> row(0, TTABLE_USED_ROWS - 1);
    std::uniform_int_distribution<int> near(-20, 20);
    std::uniform_int_distribution<int> exposure(-4, 4);
    std::uniform_int_distribution<int> stray(0, 9);
    std::vector<EvidenceRecord> out(kRecords);
    for (EvidenceRecord& e : out) {
      const TeachRow& t = table[static_cast<std::size_t>(row(random))];
      const int off = stray(random) == 0 ? 400 : 0;  // a tenth far from every row
      e.features = {static_cast<std::uint16_t>(t[FREQ] + near(random)),
                    static_cast<std::uint16_t>(t[AMPL] + near(random) + off),
                    static_cast<std::uint16_t>(t[AREA] + near(random) + off), 100,
                    static_cast<std::uint16_t>(t[EXPT] + exposure(random))};
      e.sensorRow = static_cast<std::uint16_t>(row(random));
    }
    return out;
  }();
  return records;
}

void BM_WhatIf(benchmark::State& state) {
  const auto calcMode = static_cast<std::uint16_t>(state.range(0));
  const auto evalMode = static_cast<std::uint16_t>(state.range(1));
  const TeachTable table = Table();
  const TeachReading reading{.features = CalcModeFeatures(calcMode),
                             .calcMode = calcMode,
                             .evalMode = evalMode,
                             .rows = TTABLE_USED_ROWS};
  const std::vector<EvidenceRecord>& records = Records();
  WhatIfResult result;
  for (auto _ : state) {
    result = WhatIf(records, table, reading);
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(records.size()));
  state.counters["none_percent"] = result.NonePercent();
}
BENCHMARK(BM_WhatIf)
    ->ArgNames({"calc", "eval"})
    ->ArgsProduct({{4, 9}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// For comparison, a row proposed from all the same 1,000,000 records, as the
// teach assistant proposes from a long recording.
void BM_ProposeRow(benchmark::State& state) {
  const auto calcMode = static_cast<std::uint16_t>(state.range(0));
  const std::vector<EvidenceRecord>& records = Records();
  const TeachTable table = Table();
  RowProposal proposal;
  for (auto _ : state) {
    proposal = ProposeRow(records, 10, table[10], CalcModeFeatures(calcMode));
    benchmark::DoNotOptimize(proposal);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(records.size()));
  state.counters["clusters"] = static_cast<double>(proposal.clusters.size());
}
BENCHMARK(BM_ProposeRow)->Arg(4)->Arg(9)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
