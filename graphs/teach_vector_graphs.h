#pragma once
// The graphs the teach-vector views and the spectrum plots address, as
// tables: which quantity each axis of a graph shows.

#include <array>

#include "graphs/tolerance_box.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"

// A graph by its page (a handle known only at run time) and control number.
struct GraphRef {
  const int* panel;
  int control;
};

// A teach-vector graph: the quantity on its x and on its y axis.
struct GraphPair {
  int graph;
  Quantity x;
  Quantity y;
};

// The five feature graphs of the 2D view.
inline constexpr std::array<GraphPair, 5> k2DGraphs = {{
    {GRAPH2D_GRAPH2DFreqAmpl, Quantity::Freq, Quantity::Ampl},
    {GRAPH2D_GRAPH2DFreqArea, Quantity::Freq, Quantity::Area},
    {GRAPH2D_GRAPH2DFreqVlen, Quantity::Freq, Quantity::Vlen},
    {GRAPH2D_GRAPH2DVlenAmpl, Quantity::Vlen, Quantity::Ampl},
    {GRAPH2D_GRAPH2DVlenArea, Quantity::Vlen, Quantity::Area},
}};

// The nine graphs of the 3D view, in the order the set-up draws them.
inline constexpr std::array<GraphPair, 9> k3DGraphs = {{
    {GRAPH3D_GRAPH3DFreqArea, Quantity::Freq, Quantity::Area},
    {GRAPH3D_GRAPH3DFreqAmpl, Quantity::Freq, Quantity::Ampl},
    {GRAPH3D_GRAPH3DFreqVlen, Quantity::Freq, Quantity::Vlen},
    {GRAPH3D_GRAPH3DAreaAmpl, Quantity::Area, Quantity::Ampl},
    {GRAPH3D_GRAPH3DVlenAmpl, Quantity::Vlen, Quantity::Ampl},
    {GRAPH3D_GRAPH3DVlenArea, Quantity::Vlen, Quantity::Area},
    {GRAPH3D_GRAPH3DVlenExpt, Quantity::Vlen, Quantity::Expt3D},
    {GRAPH3D_GRAPH3DAmplExpt, Quantity::Ampl, Quantity::Expt3D},
    {GRAPH3D_GRAPH3DAreaExpt, Quantity::Area, Quantity::Expt3D},
}};

// The three spectrum graphs, which share their cursors' meaning.
inline constexpr std::array<GraphRef, 3> kSpectrumGraphs = {{
    {&pVisp, VISP_GRAPHSpectraSmall},
    {&pSpec, SPEC_GRAPHSpectra},
    {&pGraph3D, GRAPH3D_GRAPH3DSpectra},
}};

// The exposure window on the 2D view's exposure strip.
inline constexpr int kExposureWindowFrame = 0x00FF00;
inline constexpr int kExposureWindowFill = 0x80FF80;
// FREQ is plotted in spectrum lines and labelled in tenths, as the sensor reports it;
// the user-interface file gives the FREQ graphs this gain, so they read so from the start.
inline constexpr double kFreqLabelGain = 10.0;
