// The PC-side spectrum (FFTW) and the peak and mean evaluations.

#include "spectrum/spectrum_analysis.h"

#include <fftw3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

#include "spectrum/fft.h"

namespace {

// One FFT size: its two work arrays and the plan between them. Planning costs
// far more than a 256-point transform, and this may run once per video frame.
class ForwardPlan {
 public:
  explicit ForwardPlan(int n)
      : in_(fftw_alloc_complex(static_cast<std::size_t>(n))),
        out_(fftw_alloc_complex(static_cast<std::size_t>(n))) {
    if (in_ != nullptr && out_ != nullptr) {
      plan_ = fftw_plan_dft_1d(n, in_, out_, FFTW_FORWARD, FFTW_ESTIMATE);
    }
  }
  ~ForwardPlan() {
    if (plan_ != nullptr) fftw_destroy_plan(plan_);
    fftw_free(in_);
    fftw_free(out_);
  }
  ForwardPlan(const ForwardPlan&) = delete;
  ForwardPlan& operator=(const ForwardPlan&) = delete;

  bool valid() const { return plan_ != nullptr; }
  fftw_complex* in() { return in_; }
  const fftw_complex* out() const { return out_; }
  void execute() { fftw_execute(plan_); }

 private:
  fftw_complex* in_;
  fftw_complex* out_;
  fftw_plan plan_ = nullptr;
};

// The plan for N (a power of two up to 256), made on first use; nullptr when
// its arrays or plan could not be made.
ForwardPlan* PlanFor(int N) {
  static std::array<std::unique_ptr<ForwardPlan>, 9> plans;
  int bits = 0;
  while ((1 << bits) < N) ++bits;
  auto& plan = plans[static_cast<std::size_t>(bits)];
  if (!plan) plan = std::make_unique<ForwardPlan>(N);
  return plan->valid() ? plan.get() : nullptr;
}

constexpr std::size_t kPeakSlots = 5;
// A peak this close to the one accepted before it is a flank of that one.
constexpr int kMinPeakDistance = 3;

}  // namespace

void calc_FFT_NI(std::span<const std::int16_t> in, std::span<std::uint16_t> out, std::int16_t N) {
  const auto n = static_cast<std::size_t>(N);
  if (!IsFftSize(N) || in.size() < n || out.size() < n / 2) return;
  ForwardPlan* plan = PlanFor(N);
  if (plan == nullptr) return;
  fftw_complex* input = plan->in();
  for (std::size_t i = 0; i < n; ++i) {
    input[i][0] = in[i] / 4096.0;
    input[i][1] = 0.0;
  }
  plan->execute();
  const fftw_complex* spectrum = plan->out();
  for (std::size_t k = 0; k < n / 2; ++k) {
    const double magnitude =
        std::sqrt(spectrum[k][0] * spectrum[k][0] + spectrum[k][1] * spectrum[k][1]);
    const double scale = k == 0 ? 4096.0 : 2.0 * 4096.0;
    // Truncated toward zero, then the low 16 bits of the word it is stored in.
    out[k] = static_cast<std::uint16_t>(static_cast<std::int64_t>(scale * magnitude / N));
  }
}

void calc_FFT_NI(const VideoBuffer& in, VideoBuffer& out, std::int16_t N) {
  std::array<std::int16_t, VIDEO_SAMPLES> samples{};
  for (std::size_t i = 0; i < in.size(); ++i) samples[i] = static_cast<std::int16_t>(in[i]);
  calc_FFT_NI(samples, out, N);
}

int findmaxindex(std::int16_t count, std::span<std::int16_t, SPECTRUM_LINES> values) {
  if (count < 1) return 0;
  const std::size_t wanted = std::min<std::size_t>(static_cast<std::size_t>(count), kPeakSlots);
  std::array<int, kPeakSlots> peakIndex{};
  int last = 0;
  std::size_t found = 0;
  while (found < wanted) {
    std::int16_t max = 0;
    int idx = -1;
    for (std::size_t r = 0; r < values.size(); ++r) {
      if (values[r] > max) {
        max = values[r];
        idx = static_cast<int>(r);
      }
    }
    // Nothing above 0 is left: fewer acceptable peaks than asked for.
    if (idx < 0) break;
    if (std::abs(idx - last) >= kMinPeakDistance) {
      peakIndex[found] = idx;
      last = idx;
      ++found;
    }
    values[static_cast<std::size_t>(idx)] = 0;
  }
  if (found == 0) return 0;
  int sum = 0;
  for (std::size_t i = 0; i < found; ++i) sum += peakIndex[i];
  return sum / static_cast<int>(found);
}

int bubblesort(std::span<std::int16_t, SPECTRUM_LINES> values) {
  constexpr std::size_t kPasses = 5;
  for (std::size_t p = 0; p < kPasses; ++p) {
    for (std::size_t j = 1; j < values.size() - p; ++j) {
      if (values[j] < values[j - 1]) std::swap(values[j], values[j - 1]);
    }
  }
  int sum = 0;
  for (std::size_t i = values.size() - kPasses; i < values.size(); ++i) sum += values[i];
  return sum / static_cast<int>(kPasses);
}
