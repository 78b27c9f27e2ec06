#pragma once
// What the sensor measures, fetched into the program's buffers: the
// evaluation record, the video signal, the current spectrum and the spectra
// stored for teach vectors. Each leaves its outcome in szStatus for the
// caller to show.

#include <cstdint>

// Asks the sensor for its evaluation record (the program passes argument 0)
// and fills raw. 1, or -1 with the transport's failure text in szStatus (a
// reply shorter than the record fails too, raw kept as it was); the loop that
// asked decides whether it ends. Shows nothing itself.
int GetRAW(std::uint16_t argument);

// which 0: the video signal into adbuf; any other value: the spectrum into
// spectra. 1, or -1 with the transport's failure text in szStatus (a reply
// shorter than the buffer fails too, the buffer kept as it was); the loop
// that asked decides whether it ends.
int GetDATA(std::uint16_t which);

// The spectrum the sensor keeps for teach vector index + 1 of the current
// set, into its fftspec slot. 1, or -1 as GetDATA.
int GetSPECTRA(std::uint16_t index);
// The same for set `set` (0, or any other value for set 1).
int GetSPECTRA(std::uint16_t index, std::uint16_t set);
