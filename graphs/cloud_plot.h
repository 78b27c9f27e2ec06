#pragma once
// The cloud of records over the tolerance shapes of the teach-vector views:
// in every graph of the view the calculation mode uses that is shown, the
// records as one point set in the graph's pair of quantities and the units
// the views plot (FREQ in spectrum lines, the 2D exposure strip in
// milliseconds, the 3D exposure axes in the rows' unit of 10 microseconds),
// each point in the colour of the row the sensor matched (grey for none),
// older points fainter, the newest on top.

#include <cstdint>
#include <vector>

#include "evidence/record_cloud.h"
#include "graphs/tolerance_box.h"

// The colour of a record the sensor matched with no row (row colours are
// colArr's).
inline constexpr int kCloudNoRowColor = 0xA0A0A0;
// Points fade in this many steps of age, from kCloudOldestOpacity up to solid.
inline constexpr int kCloudFadeSteps = 8;
inline constexpr std::uint8_t kCloudOldestOpacity = 40;

// A cloud in one graph, in drawing order.
struct CloudPoints {
  std::vector<double> x;
  std::vector<double> y;
  std::vector<int> colors;
  std::vector<std::uint8_t> opacities;
};

// A record's value of a quantity in the units the views plot.
double CloudValue(const EvidenceRecord& record, Quantity q);
// The colour of the row the sensor matched with (from 0), or grey.
int CloudColorOf(std::uint16_t sensorRow);
// The opacity of the record at index i (0 the oldest) of a cloud of n.
std::uint8_t CloudOpacity(std::size_t i, std::size_t n);

// The cloud in the pair (x, y); nothing when the records do not carry a
// quantity of it. Fainter steps first, within a step the records of one
// colour together, oldest first, so the graph draws a step's colour in one go.
CloudPoints CloudPointsOf(const RecordCloud& cloud, Quantity x, Quantity y);
// The cloud on the 2D view's exposure strip: the exposure time (ms) against
// the record's age across the strip, the oldest at its left end.
CloudPoints CloudStripPointsOf(const RecordCloud& cloud);

// Draws the cloud on the teach-vector view the window shows (of the 2D and
// the 3D page the one that is not hidden; where both or neither are, the
// view of the calculation mode: 2D for modes 0 to 8, 3D for 9 to 13), in its
// graphs that are shown, and takes it off the other view. Without force only when the cloud took
// records since the last drawing, or a graph lost its cloud (a set-up
// cleared it).
void DrawCloud(const RecordCloud& cloud, std::int16_t calcMode, bool force = false);
// Takes the cloud off every graph (until the next DrawCloud).
void ClearCloudPlots();
// The views' set-up cleared their graphs: the cloud drawn last goes back on
// them (nothing while no cloud is drawn).
void RestoreCloudPlots(std::int16_t calcMode);
