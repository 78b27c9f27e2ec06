#pragma once
// The video signal and spectrum buffers the program keeps: what the sensor
// sends (video signal, current spectrum, stored teach spectra), what is
// shown, and the x positions of the video samples.

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t VIDEO_SAMPLES = 256;   // samples of one video signal
inline constexpr std::size_t SPECTRUM_LINES = 128;  // lines of one spectrum
inline constexpr std::size_t STORED_SPECTRA = 10;   // teach vectors 1 to 5 of set 0, then of set 1

using VideoBuffer = std::array<std::uint16_t, VIDEO_SAMPLES>;
using StoredSpectrum = std::array<std::uint16_t, SPECTRUM_LINES>;
using VideoXScale = std::array<double, VIDEO_SAMPLES>;

extern VideoBuffer adbuf;       // video signal: one intensity per evaluated pixel position
extern VideoBuffer spectra;     // the sensor's spectrum as received
extern VideoBuffer spectrumSI;  // spectrum shown: lines 0..127 of spectra, the rest 0
extern VideoBuffer spectrumNI;  // spectrum computed on the PC from adbuf, lines 0..127

// The spectra the sensor keeps for teach vectors 1 to 5 of set 0 (fftspec0 ..
// fftspec4) and of set 1 (fftspec5 .. fftspec9).
extern StoredSpectrum fftspec0;
extern StoredSpectrum fftspec1;
extern StoredSpectrum fftspec2;
extern StoredSpectrum fftspec3;
extern StoredSpectrum fftspec4;
extern StoredSpectrum fftspec5;
extern StoredSpectrum fftspec6;
extern StoredSpectrum fftspec7;
extern StoredSpectrum fftspec8;
extern StoredSpectrum fftspec9;

// fftspec0 .. fftspec9 by slot number; nullptr for any other slot.
StoredSpectrum* FftSpec(std::size_t slot);

// The pixel step of the x positions until a sensor tells its pixel count.
inline constexpr std::uint16_t kStartPixelStep = 4;

// x positions (pixel numbers) of the video samples: xArray[i] = i * k, with
// k from the receiver's pixel count; 4 * i until a sensor is identified.
extern VideoXScale xArray;
// The x positions the video plot uses; points at xArray.
extern const VideoXScale* xARRAY;

// xArray[i] = i * k for every sample.
void FillXArray(std::uint16_t k);
