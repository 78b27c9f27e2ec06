// hwinfo: the hardware info file, as the window's connection page writes it.

#include "cli/commands.h"
#include "cli/failure_text.h"
#include "common/program_identity.h"
#include "files/hardware_info_file.h"
#include "link/identification.h"
#include "model/parameter_model.h"
#include "sensor/transfer.h"

Outcome HwInfoCommand(const Options& options, const Identity& identity) {
  // The file carries the sets in memory: the window's come from RAM when it
  // identifies the sensor, set 1 first.
  for (const std::uint16_t set : {std::uint16_t{1}, std::uint16_t{0}}) {
    const auto answer = GetSetWithTable(Memory::Ram, set);
    if (!answer) return SensorFailure("reading SET" + std::to_string(set) + " from RAM", answer);
    (set == 0 ? pset0 : pset1) = answer.value.set;
    (set == 0 ? ttable0 : ttable1) = answer.value.table;
  }
  const auto dump = ReadHardwareDump();
  if (!dump) return SensorFailure("reading the hardware data block", dump);
  wbuf = dump.value;
  szFirmwareVersion = identity.version.text;
  hwinfo = identity.hardware.info;
  szSoftwareVersion = kSoftName;
  szSoftwareVersion += " ";
  szSoftwareVersion += kSoftBuildDate;
  if (const int r = WriteHardwareInfoFile(options.file, HardwareDataText(wbuf)); r < 0) {
    return FileFailure("writing the hardware info file", options.file, -r);
  }
  return Succeeded();
}
