#pragma once
// The video signal and the spectrum of a video frame on their graphs.

#include <cstdint>
#include <span>

#include "spectrum/spectrum_buffers.h"

// The video signal (one value per sample) against the sample positions of
// xARRAY, as one thick red line. page (the active graph page) is not used.
void PlotVIDEO(int page, int panel, int graph,
               std::span<const std::uint16_t, VIDEO_SAMPLES> values);

// Lines 0 to 127 of a spectrum as green bars and a blue line, line 0 set to 0
// (in the spectrum given and in spectrumSI); cursors 1 to 10 on the maximum
// and the filter positions of raw. Page 4 (the 3D view) auto-scales the y
// axis and draws a thin line; other pages keep the y axis the caller set.
void PlotSPECTRA(int page, int panel, int graph, std::span<std::uint16_t> spectrum);

// The x range of the video graphs: from sample position 1 to the last
// position of xARRAY, and never narrower than 1 to 256.
struct VideoXRange {
  double min;
  double max;
};
VideoXRange VideoXAxisRange();
