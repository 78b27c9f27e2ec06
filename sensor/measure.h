#pragma once
// What the sensor measures: its evaluation record, the video signal, the
// current spectrum and the spectra it keeps for teach vectors; and the
// evaluation records it sends by itself in trigger mode.

#include <cstdint>
#include <optional>

#include "link/evaluation_record.h"
#include "link/frame_stream.h"
#include "sensor/answer.h"
#include "spectrum/spectrum_buffers.h"

// The evaluation record (the program passes argument 0). A reply shorter than
// the record fails. Texts "Transmission successful - Line Ok!", failure
// "TCP-Server-error!" or "Timeout RS232-Line!" after the transport.
Answer<EvaluationRecord> ReadEvaluationRecord(std::uint16_t argument = 0);

// which 0: the video signal; any other value: the spectrum. A reply shorter
// than the buffer fails. Texts "Transmission successful  - Line Ok!", failure
// as ReadEvaluationRecord.
Answer<VideoBuffer> ReadData(std::uint16_t which);
inline Answer<VideoBuffer> ReadVideo() {
  return ReadData(0);
}
inline Answer<VideoBuffer> ReadSpectrum() {
  return ReadData(1);
}

// The slot of the spectrum stored for teach vector index + 1 (index capped
// to 5) of set `set` (0, or any other value for set 1): set 1's slots follow
// set 0's five.
std::uint16_t StoredSpectrumSlot(std::uint16_t index, std::uint16_t set);
// The spectrum stored in slot (ORD_SPECTRA). Texts as ReadData.
Answer<StoredSpectrum> ReadStoredSpectrum(std::uint16_t slot);

// Trigger mode: the next evaluation record the sensor has sent by itself,
// from what has arrived on the line since the last call (collected in
// stream). Other frames are passed over. Nothing while no whole record is
// there, or while an exchange waits on the line.
std::optional<EvaluationRecord> TakeSentRecord(FrameStream& stream);
