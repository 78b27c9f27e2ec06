/*
 * Each fetch reads through the link, copies the reply's text into szStatus before testing it, and
 * only then overwrites the shared buffer, so a failed read leaves the earlier data in place.
 */
#include "app/measurement.h"

#include "link/evaluation_record.h"
#include "link/status_text.h"
#include "model/parameter_model.h"
#include "sensor/measure.h"
#include "spectrum/spectrum_buffers.h"

int GetRAW(std::uint16_t argument) {
  const auto record = ReadEvaluationRecord(argument);
  szStatus = record.text;
  if (!record) return -1;
  raw = record.value;
  return 1;
}

int GetDATA(std::uint16_t which) {
  const auto data = ReadData(which);
  szStatus = data.text;
  if (!data) return -1;
  (which == 0 ? adbuf : spectra) = data.value;
  return 1;
}

int GetSPECTRA(std::uint16_t index) {
  return GetSPECTRA(index, paraSet);
}

int GetSPECTRA(std::uint16_t index, std::uint16_t set) {
  const std::uint16_t slot = StoredSpectrumSlot(index, set);
  const auto stored = ReadStoredSpectrum(slot);
  szStatus = stored.text;
  if (!stored) return -1;
  // Slot 10 (index 5 of set 1) has no buffer: the reply is not stored.
  if (StoredSpectrum* target = FftSpec(slot)) *target = stored.value;
  // 1 means that the read succeeded, even when the slot had no buffer to fill.
  return 1;
}
