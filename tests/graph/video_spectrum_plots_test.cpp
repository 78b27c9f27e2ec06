// Video and spectrum plots: what is plotted, line 0, the y range read back,
// and cursors 1 to 10 by filter type and point count.

#include <algorithm>
#include <cmath>

#include "graphs/video_spectrum_plots.h"
#include "link/evaluation_record.h"
#include "model/parameter_model.h"
#include "spectrum/spectrum_buffers.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"
#include "view_fixture.h"

namespace {

using P = std::pair<double, double>;

class VideoSpectrumTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    for (std::size_t i = 0; i < spectrumSI.size(); ++i) {
      spectrumSI[i] = static_cast<std::uint16_t>(i < SPECTRUM_LINES ? 10 + i : 0);
    }
    // The plot leaves this range alone and reads it back to limit the amplitude cursor, so 1024 is
    // the ceiling the cursor tests count on.
    SetAxisScalingMode(pSpec, SPEC_GRAPHSpectra, Axis::Y, AxisScaling::Manual, 0.0, 1024.0);
  }
  static void Spectra() { PlotSPECTRA(1, pSpec, SPEC_GRAPHSpectra, spectrumSI); }
  static P C(int cursor) { return Cursor(pSpec, SPEC_GRAPHSpectra, cursor); }
};

TEST_F(VideoSpectrumTest, VideoIsOneThickRedLineOverTheSamplePositions) {
  // With a step of 1 the last sample lies at 255 and the axis still ends at 256; with 4 it lies at
  // 1020 and the axis follows.
  for (const std::uint16_t k : {std::uint16_t{1}, std::uint16_t{4}}) {
    FillXArray(k);
    for (std::size_t i = 0; i < adbuf.size(); ++i) adbuf[i] = static_cast<std::uint16_t>(i * 16);
    adbuf[7] = 65535;
    PlotVIDEO(2, pVideo, VIDEO_GRAPHVideo, adbuf);
    // The second call must replace the first plot; if it added one, the count below would be 2.
    PlotVIDEO(2, pVideo, VIDEO_GRAPHVideo, adbuf);
    const auto plots = Plots(pVideo, VIDEO_GRAPHVideo);
    ASSERT_EQ(plots.size(), 1u);
    EXPECT_EQ(plots[0].color, 0xFF0000);
    EXPECT_GT(plots[0].thickness, 1);
    ASSERT_EQ(plots[0].y.size(), 256u);
    EXPECT_EQ(plots[0].y[7], 65535.0);
    EXPECT_EQ(plots[0].x[255], 255.0 * k);
    // Every sample is in view, whatever the receiver's pixel step.
    EXPECT_EQ(AxisRangeOf(pVideo, VIDEO_GRAPHVideo, Axis::X), P(1.0, std::max(256.0, 255.0 * k)));
  }
  // The x positions are shared, so the start value is put back for the tests that follow.
  FillXArray(kStartPixelStep);
}

TEST_F(VideoSpectrumTest, SpectrumBarsAndLineWithLineZeroCleared) {
  spectrumSI[0] = 60000;
  VideoBuffer other = spectrumSI;
  spectrumSI[0] = 60000;
  PlotSPECTRA(1, pSpec, SPEC_GRAPHSpectra, other);
  EXPECT_EQ(other[0], 0);
  EXPECT_EQ(spectrumSI[0], 0);
  const auto plots = Plots(pSpec, SPEC_GRAPHSpectra);
  ASSERT_EQ(plots.size(), 2u);
  EXPECT_EQ(plots[0].style, PlotStyle::VerticalBar);
  EXPECT_EQ(plots[0].color, 0x00FF00);
  EXPECT_EQ(plots[1].style, PlotStyle::Line);
  EXPECT_EQ(plots[1].color, 0x0000FF);
  EXPECT_GT(plots[1].thickness, 1);
  ASSERT_EQ(plots[1].y.size(), 128u);
  EXPECT_EQ(plots[1].y[0], 0.0);
  EXPECT_EQ(plots[1].y[127], 137.0);
  EXPECT_EQ(AxisRangeOf(pSpec, SPEC_GRAPHSpectra, Axis::X), P(0, 127));
  EXPECT_EQ(AxisRangeOf(pSpec, SPEC_GRAPHSpectra, Axis::Y), P(0, 1024));  // the caller's
}

TEST_F(VideoSpectrumTest, ThreeDPageAutoScalesWithAThinLine) {
  // The value lies far above the manual maximum of 1024 used on the other graph, so only a range
  // that follows the data can hold it.
  spectrumSI[40] = 65535;
  PlotSPECTRA(4, pGraph3D, GRAPH3D_GRAPH3DSpectra, spectrumSI);
  EXPECT_EQ(AxisModeOf(pGraph3D, GRAPH3D_GRAPH3DSpectra, Axis::Y), AxisScaling::AutoScale);
  const auto [lo, hi] = AxisRangeOf(pGraph3D, GRAPH3D_GRAPH3DSpectra, Axis::Y);
  EXPECT_LE(lo, 0.0);
  EXPECT_GE(hi, 65535.0);
  EXPECT_EQ(Plots(pGraph3D, GRAPH3D_GRAPH3DSpectra)[1].thickness, 1);
}

TEST_F(VideoSpectrumTest, CursorsByFilterTypeAndPointCount) {
  raw.freq = 325;
  raw.ampl = 2000;
  raw.positions = {11, 12, 13, 14, 15, 16, 17, 18};
  struct Case {
    const char* name;
    std::uint16_t type, points;
    P c1, c2;
    std::array<double, 8> x3to10;
  } cases[] = {
      {"off", 0, 4, {32, 2}, {32, 1024}, {32, 32, 32, 32, 32, 32, 32, 32}},
      {"type 1, 4 points", 1, 4, {32, 2}, {11, 1024}, {11, 12, 13, 14, 32, 32, 32, 32}},
      {"type 2, 8 points", 2, 8, {32, 2}, {11, 1024}, {11, 12, 13, 14, 15, 16, 17, 18}},
      {"type 3, 20 points", 3, 20, {32, 2}, {32, 1024}, {11, 12, 13, 14, 15, 16, 17, 18}},
      {"type 5 keeps 1 and 2", 5, 0, {77, 77}, {77, 77}, {32, 32, 32, 32, 32, 32, 32, 32}},
  };
  for (const Case& c : cases) {
    ppset->Fir_Filter_Type = c.type;
    pset0.Fir_Filter_Npoint = c.points;
    // Parking both cursors at 77 shows whether the plot moved them; without it, type 5 would be
    // compared with what the case before left behind.
    SetGraphCursor(pSpec, SPEC_GRAPHSpectra, 1, 77, 77);
    SetGraphCursor(pSpec, SPEC_GRAPHSpectra, 2, 77, 77);
    Spectra();
    EXPECT_EQ(C(1), c.c1) << c.name;
    EXPECT_EQ(C(2), c.c2) << c.name;
    for (int k = 0; k < 8; ++k) EXPECT_EQ(C(k + 3), P(c.x3to10[k], 2.0)) << c.name << " " << k + 3;
  }
}

TEST_F(VideoSpectrumTest, AmplitudeCursorHeldInTheYRange) {
  ppset->Fir_Filter_Type = 0;
  raw.freq = 325;
  for (const auto& [ampl, y] : {std::pair{2000, 1024.0}, std::pair{500, 500.0}}) {
    raw.ampl = static_cast<std::uint16_t>(ampl);
    Spectra();
    EXPECT_EQ(C(2), P(32, y)) << ampl;
  }
  // Fractional limits show that the two ends are treated differently: an amplitude of 5 is raised
  // to exactly 100.5, while 2000 is lowered to 1000, not 1000.7.
  SetAxisScalingMode(pSpec, SPEC_GRAPHSpectra, Axis::Y, AxisScaling::Manual, 100.5, 1000.7);
  raw.ampl = 5;
  Spectra();
  EXPECT_EQ(C(2).second, 100.5);
  raw.ampl = 2000;
  Spectra();
  EXPECT_EQ(C(2).second, 1000.0);  // the maximum truncated
}

// Positions and maxima from a damaged record stand at the nearer end of the
// 0 .. 127 lines instead of outside the graph.
TEST_F(VideoSpectrumTest, PositionsOutsideTheLinesAreClamped) {
  ppset->Fir_Filter_Type = 2;
  pset0.Fir_Filter_Npoint = 3;
  raw.freq = 65535;
  raw.ampl = 0;
  // With three points, cursors 3 to 5 take -300, 500 and 127 and end at 0, 127 and 127. Cursor 6
  // is past the count and falls back to the freq line, itself held at 127.
  raw.positions = {-300, 500, 127, 0, 0, 0, 0, 0};
  Spectra();
  EXPECT_EQ(C(1), P(127, 2));
  EXPECT_EQ(C(2), P(0, 0));
  EXPECT_EQ(C(3).first, 0);
  EXPECT_EQ(C(4).first, 127);
  EXPECT_EQ(C(5).first, 127);
  EXPECT_EQ(C(6).first, 127);
}

}  // namespace
