/*
 * Keeps a map from panel, graph and plot handle to teach row, ordered so that one graph's entries
 * lie together and can be erased as a range.
 */
#include "graphs/vector_plot_rows.h"

#include <map>
#include <tuple>

namespace {

using Key = std::tuple<int, int, int>;  // panel, graph, plot handle

std::map<Key, int>& Rows() {
  static std::map<Key, int> rows;
  return rows;
}

}  // namespace

void RememberVectorPlot(int panel, int graph, int plotHandle, int row) {
  Rows()[Key{panel, graph, plotHandle}] = row;
}

void ForgetVectorPlots(int panel, int graph) {
  auto& rows = Rows();
  // The end is the first key of the next graph number, so rows of other graphs and panels stay.
  rows.erase(rows.lower_bound(Key{panel, graph, 0}), rows.lower_bound(Key{panel, graph + 1, 0}));
}

std::optional<int> VectorRowOfPlot(int panel, int graph, int plotHandle) {
  const auto& rows = Rows();
  const auto it = rows.find(Key{panel, graph, plotHandle});
  if (it == rows.end()) return std::nullopt;
  return it->second;
}
