// Calls per second of the spectrum of one video frame (calc_FFT_NI, 256
// points), which keeps its FFT plan, against the same work with a plan made
// and destroyed on every call; and the program's own 256-point FFTs beside them.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "spectrum/fft.h"
#include "spectrum/spectrum_analysis.h"

namespace {

constexpr int kN = 256;

std::array<std::int16_t, kN> Frame() {
  std::array<std::int16_t, kN> in{};
  for (int m = 0; m < kN; ++m) {
    in[m] = static_cast<std::int16_t>(
        std::lround(2048 + 1000 * std::cos(2 * std::numbers::pi * 8 * m / kN) +
                    300 * std::sin(2 * std::numbers::pi * 37 * m / kN)));
  }
  return in;
}

void BM_calc_FFT_NI(benchmark::State& state) {
  const auto in = Frame();
  std::array<std::uint16_t, kN / 2> out{};
  for (auto _ : state) {
    calc_FFT_NI(in, out, kN);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_calc_FFT_NI);

// What calc_FFT_NI would cost with a table made for every call: arrays,
// plan, transform, magnitudes, and everything freed again.
void BM_PlanEveryCall(benchmark::State& state) {
  const auto in = Frame();
  std::array<std::uint16_t, kN / 2> out{};
  for (auto _ : state) {
    fftw_complex* input = fftw_alloc_complex(kN);
    fftw_complex* output = fftw_alloc_complex(kN);
    fftw_plan plan = fftw_plan_dft_1d(kN, input, output, FFTW_FORWARD, FFTW_ESTIMATE);
    for (int i = 0; i < kN; ++i) {
      input[i][0] = in[i] / 4096.0;
      input[i][1] = 0.0;
    }
    fftw_execute(plan);
    for (int k = 0; k < kN / 2; ++k) {
      const double magnitude = std::sqrt(output[k][0] * output[k][0] + output[k][1] * output[k][1]);
      out[k] = static_cast<std::uint16_t>((k == 0 ? 4096.0 : 8192.0) * magnitude / kN);
    }
    fftw_destroy_plan(plan);
    fftw_free(input);
    fftw_free(output);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlanEveryCall);

void BM_calc_fft32(benchmark::State& state) {
  const auto in = Frame();
  std::array<std::uint16_t, kN / 2> out{};
  for (auto _ : state) {
    calc_fft32(in, out, kN);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_calc_fft32);

void BM_cfft_16(benchmark::State& state) {
  Complex16Table w{};
  calc_twiddle_16(w, kN);
  const auto frame = Frame();
  Complex16Table x{};
  Complex16Table y{};
  for (auto _ : state) {
    for (int i = 0; i < kN; ++i) x[i] = {static_cast<std::int16_t>(frame[i] / 64), 0};
    cfft_16(x, y, w, kN);
    benchmark::DoNotOptimize(x.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_cfft_16);

}  // namespace

BENCHMARK_MAIN();
