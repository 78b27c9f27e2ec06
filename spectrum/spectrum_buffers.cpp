// The spectrum buffers with their start values.

#include "spectrum/spectrum_buffers.h"

namespace {

// Defines the zeroed sample and spectrum arrays and builds the x scale by value, so that the start
// value and later refills share one formula; with k = 4 the last entry is 255 * 4 = 1020.
VideoXScale MakeXArray(std::uint16_t k) {
  VideoXScale x{};
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<double>(i) * k;
  return x;
}

}  // namespace

VideoBuffer adbuf{};
VideoBuffer spectra{};
VideoBuffer spectrumSI{};
VideoBuffer spectrumNI{};

StoredSpectrum fftspec0{};
StoredSpectrum fftspec1{};
StoredSpectrum fftspec2{};
StoredSpectrum fftspec3{};
StoredSpectrum fftspec4{};
StoredSpectrum fftspec5{};
StoredSpectrum fftspec6{};
StoredSpectrum fftspec7{};
StoredSpectrum fftspec8{};
StoredSpectrum fftspec9{};

VideoXScale xArray = MakeXArray(kStartPixelStep);
const VideoXScale* xARRAY = &xArray;

StoredSpectrum* FftSpec(std::size_t slot) {
  static const std::array<StoredSpectrum*, STORED_SPECTRA> slots = {
      &fftspec0, &fftspec1, &fftspec2, &fftspec3, &fftspec4,
      &fftspec5, &fftspec6, &fftspec7, &fftspec8, &fftspec9};
  return slot < slots.size() ? slots[slot] : nullptr;
}

// Assigns into the existing array, so xARRAY, which points at it, gives the new positions without
// being set again.
void FillXArray(std::uint16_t k) {
  xArray = MakeXArray(k);
}
