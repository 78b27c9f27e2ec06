#pragma once
// Pairs of slices, one without a thing and one with it, either going first
// in turn so that neither always follows the other: both see the same load,
// and the median of the pairs' ratios is the figure (a burst of load from
// elsewhere spoils one pair, not the figure). The share over all slices
// stands beside it.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "loop_measures.h"

// The slices of each side summed, and each pair's ratio of with to without.
struct PairedRuns {
  Tally without;
  Tally with;
  std::vector<double> ratios;

  double share() const { return with.perSecond() / without.perSecond(); }
  double median() const {
    std::vector<double> sorted = ratios;
    std::sort(sorted.begin(), sorted.end());
    return sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
  }
};

// `pairs` pairs; slice(with, tally) measures one slice into the tally.
template <typename Slice>
PairedRuns RunPairs(int pairs, Slice&& slice) {
  PairedRuns runs;
  for (int pair = 0; pair < pairs; ++pair) {
    Tally without;
    Tally with;
    for (const bool withIt : {pair % 2 == 0, pair % 2 != 0}) slice(withIt, withIt ? with : without);
    runs.ratios.push_back(with.perSecond() / without.perSecond());
    runs.without.add(without);
    runs.with.add(with);
  }
  return runs;
}

// What the two sides are called in the lines printed: `without` and `with`
// before their records per second, `of` after the median ("of closed").
struct PairNames {
  std::string without;
  std::string with;
  std::string of;
};

// "RUN at the sensor's pace: <without> N records/s, <with> N records/s
// (share); median of N pairs M of <of> (goal >= G: met)", `more` after it.
inline void PrintPairedPace(const PairedRuns& runs, const PairNames& names, double goal,
                            const std::string& more = "") {
  const double median = runs.median();
  std::printf(
      "RUN at the sensor's pace: %s %.1f records/s, %s %.1f records/s (%.3f); median of %zu "
      "pairs %.3f of %s (goal >= %g: %s)%s\n",
      names.without.c_str(), runs.without.perSecond(), names.with.c_str(), runs.with.perSecond(),
      runs.share(), runs.ratios.size(), median, names.of.c_str(), goal, Verdict(median >= goal),
      more.c_str());
}

// "processor time per record: <without> N us, <with> N us (+N %)".
inline void PrintPairedCpu(const PairedRuns& runs, const std::string& without,
                           const std::string& with) {
  std::printf("processor time per record: %s %.1f us, %s %.1f us (%+.1f %%)\n", without.c_str(),
              runs.without.cpuPerRecord() * 1e6, with.c_str(), runs.with.cpuPerRecord() * 1e6,
              (runs.with.cpuPerRecord() / runs.without.cpuPerRecord() - 1.0) * 100.0);
}
