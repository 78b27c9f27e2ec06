// video and spectrum: one frame of the sensor on standard output.

#include <span>

#include "cli/commands.h"
#include "cli/failure_text.h"
#include "cli/output_format.h"
#include "cli/standard_output.h"
#include "link/identification.h"
#include "sensor/measure.h"

Outcome VideoCommand(const Options& options, const Identity& identity) {
  const auto video = ReadVideo();
  // A failed read ends here, before anything is written, so a failure leaves standard output
  // empty.
  if (!video) return SensorFailure("asking for the video signal", video);
  const std::uint16_t step = PixelScaleFactor(identity.pixels);
  // The span only views the answer's samples, so the answer has to live until the text is built.
  const std::span<const std::uint16_t> samples(video.value);
  return OutputOutcome(WriteOutput(options.format == Format::Jsonl ? VideoJsonLine(samples, step)
                                                                   : VideoCsv(samples, step)));
}

Outcome SpectrumCommand(const Options& options) {
  const auto spectrum = ReadSpectrum();
  if (!spectrum) return SensorFailure("asking for the spectrum", spectrum);
  const std::span<const std::uint16_t> lines(spectrum.value);
  // Whatever is not Jsonl gives CSV; the parser has already turned an unset format into Csv for
  // this command.
  return OutputOutcome(
      WriteOutput(options.format == Format::Jsonl ? SpectrumJsonLine(lines) : SpectrumCsv(lines)));
}
