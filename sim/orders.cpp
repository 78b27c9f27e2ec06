/*
 * Answers decoded requests from the sensor's state. AnswerRequest picks a branch by order number,
 * which checks the argument and data where it depends on them, reads or changes the SensorState
 * and returns a built frame, either under the request's own order or as an error reply.
 * Measurements are computed on demand by scanning the surface at time t with the parameter sets in
 * RAM, so a set sent to RAM earlier is used by later scans.
 */
#include "sim/orders.h"

#include <algorithm>

#include "sim/evaluation.h"
#include "sim/surface.h"

namespace sim {
namespace {

constexpr std::uint16_t kResetSet0 = 22;
constexpr std::uint16_t kResetSet1 = 44;
constexpr std::size_t kSlotsPerSet = 5;
constexpr std::size_t kMaxFlashWrite = 512;

Reply Ok(const Request& r, std::span<const std::uint8_t> data = {}) {
  return {BuildFrame(r.order, r.argument, data)};
}
Reply Refuse() {
  return {BuildErrorFrame(ErrorCode::kRefused)};
}

Bytes Words(std::span<const std::uint16_t> words) {
  Bytes out;
  for (std::uint16_t w : words) {
    PutU16(out, w);
  }
  return out;
}

// Arguments 0 and 1 pick a parameter set, 2 and 3 a teach table, so 3 lands in tables[1].
// FromBytes decides whether the data fits; its false becomes a refusal.
Reply SendRecord(SensorState& s, const Request& r, bool eeprom) {
  auto& sets = eeprom ? s.ee_sets : s.ram_sets;
  auto& tables = eeprom ? s.ee_tables : s.ram_tables;
  const bool ok = r.argument < 2   ? FromBytes(r.data, sets[r.argument])
                  : r.argument < 4 ? FromBytes(r.data, tables[r.argument - 2u])
                                   : false;
  return ok ? Ok(r) : Refuse();
}

Reply GetRecord(const SensorState& s, const Request& r, bool eeprom) {
  const auto& sets = eeprom ? s.ee_sets : s.ram_sets;
  const auto& tables = eeprom ? s.ee_tables : s.ram_tables;
  if (r.argument < 2) {
    return Ok(r, ToBytes(sets[r.argument]));
  }
  if (r.argument < 4) {
    return Ok(r, ToBytes(tables[r.argument - 2u]));
  }
  return Refuse();
}

// Vector numbers run through both sets: 0 to 20 are set 0, from 21 on set 1.
Reply Teach(SensorState& s, const Request& r, double t) {
  // With 21 vectors per set, argument 23 becomes set 1, row 2 and spectrum slot 7. Set 1 has no
  // upper test of its own: a large argument gives a large row, which is refused below.
  const std::size_t set = r.argument >= kMaxVect ? 1 : 0;
  const std::size_t row = r.argument - set * kMaxVect;
  if (row >= kTeachRows) {
    return Refuse();
  }
  const SurfaceScan scan = ScanSurface(t, s.ram_sets[set], s.id.adc_max);
  TeachRow& target = s.ram_tables[set].rows[row];
  target = TeachRowFrom(scan.features, target);
  // Only the first five rows of a set have a slot for their spectrum.
  if (row < kSlotsPerSet) {
    auto& slot = s.stored_spectra[row + set * kSlotsPerSet];
    std::copy_n(scan.spectrum.begin(), slot.size(), slot.begin());
  }
  return Ok(r, ToBytes(target));
}

Reply Reset(SensorState& s, const Request& r) {
  const auto clear = [&](std::size_t first, std::size_t count) {
    for (std::size_t i = first; i < first + count; ++i) {
      s.stored_spectra[i].fill(0);
    }
  };
  // 0 to 9 clear one slot, 22 clears slots 0 to 4 and 44 clears 5 to 9.
  if (r.argument < 2 * kSlotsPerSet) {
    clear(r.argument, 1);
  } else if (r.argument == kResetSet0) {
    clear(0, kSlotsPerSet);
  } else if (r.argument == kResetSet1) {
    clear(kSlotsPerSet, kSlotsPerSet);
  } else {
    return Refuse();
  }
  return Ok(r);
}

bool FlashRange(std::uint16_t address, std::size_t count) {
  // The base is tested first so that the offset cannot be negative. The end may equal kFlashSize:
  // a block that fills the last byte still fits.
  return address >= kFlashBase && address - kFlashBase + count <= kFlashSize;
}

Reply FlashErase(SensorState& s, const Request& r) {
  if (!FlashRange(r.argument, kFlashPage) || (r.argument - kFlashBase) % kFlashPage != 0) {
    return Refuse();
  }
  std::fill_n(s.flash.begin() + (r.argument - kFlashBase), kFlashPage, std::uint8_t{0xFF});
  return Ok(r);
}

// The bytes replace the old ones whether or not the page was erased before. An empty block at a
// valid address succeeds and changes nothing.
Reply FlashWrite(SensorState& s, const Request& r) {
  if (r.data.size() > kMaxFlashWrite || !FlashRange(r.argument, r.data.size())) {
    return Refuse();  // a write past the end is refused whole rather than cut
  }
  std::copy(r.data.begin(), r.data.end(), s.flash.begin() + (r.argument - kFlashBase));
  return Ok(r);
}

// The first data byte counts 16-bit words; 0 stands for 256 words (512 bytes).
Reply FlashRead(const SensorState& s, const Request& r) {
  if (r.data.empty()) {
    return Refuse();
  }
  // A count byte of 3 reads 6 bytes.
  const std::size_t count = (r.data[0] == 0 ? 256U : r.data[0]) * 2U;
  if (!FlashRange(r.argument, count)) {
    return Refuse();
  }
  const auto first = s.flash.begin() + (r.argument - kFlashBase);
  return Ok(r, Bytes(first, first + static_cast<std::ptrdiff_t>(count)));
}

}  // namespace

bool TriggerModeOn(const SensorState& state) {
  return state.ram_sets[0].words[kRs232Mode] == 1;
}

Bytes EvaluationFrame(SensorState& state, double t) {
  const SurfaceScan scan = ScanSurface(t, state.ram_sets[0], state.id.adc_max);
  const Verdict v = Evaluate(scan.features, state.ram_sets[0], state.ram_tables[0]);
  // Each call takes the counter's current value and then advances it, so asking for a frame
  // changes the state.
  const EvaluationRecord rec = MakeEvaluationRecord(state.frame_counter++, scan.features, v);
  return BuildFrame(ORD_RAW, 0, ToBytes(rec));
}

Reply AnswerRequest(SensorState& s, const Request& r, double t) {
  switch (r.order) {
    case ORD_SEND_RAM:
    case ORD_SEND_EE:
      return SendRecord(s, r, r.order == ORD_SEND_EE);
    case ORD_GET_RAM:
    case ORD_GET_EE:
      return GetRecord(s, r, r.order == ORD_GET_EE);
    case ORD_ECHO:
      // The argument of the reply is the serial number, not the one the request carried.
      return {BuildFrame(ORD_ECHO, static_cast<std::uint16_t>(s.id.serial), {})};
    case ORD_TEACH:
      return Teach(s, r, t);
    case ORD_VERSION:
      return {BuildFrame(ORD_VERSION, static_cast<std::uint16_t>(s.id.serial), VersionData(s.id))};
    case ORD_RAW:
      return {EvaluationFrame(s, t)};
    case ORD_DATA: {
      const SurfaceScan scan = ScanSurface(t, s.ram_sets[0], s.id.adc_max);
      // The spans only view the scan; Words copies them before it goes out of scope.
      return Ok(r, Words(r.argument == 0 ? std::span<const std::uint16_t>(scan.video)
                                         : std::span<const std::uint16_t>(scan.spectrum)));
    }
    case ORD_HARDWARE:
      return {BuildFrame(ORD_HARDWARE, 0, ToBytes(MakeHardwareRecord(s.id)))};
    case ORD_RESET:
      return Reset(s, r);
    case ORD_VTHD_RAM:
      s.vthd_ram = r.argument;
      return Ok(r);
    case ORD_VTHD_EE:
      s.vthd_ee = r.argument;
      return Ok(r);
    case ORD_SPECTRA:
      if (r.argument >= kSpectrumSlots) {
        return Refuse();
      }
      return Ok(r, Words(s.stored_spectra[r.argument]));
    case ORD_XFLASH_ERASE:
      return FlashErase(s, r);
    case ORD_XFLASH_WRITE:
      return FlashWrite(s, r);
    case ORD_XFLASH_READ:
      return FlashRead(s, r);
    case ORD_BAUDRATE:
      if (BaudRate(r.argument) == 0) {
        return Refuse();
      }
      // The second member hands the new index to the caller; the rate is not switched here.
      return {Ok(r).frame, r.argument};
    case ORD_HWDUMP:
      return r.argument == kHwDumpRelease ? Ok(r, HardwareDump(s.id)) : Refuse();
    default:
      return {BuildErrorFrame(ErrorCode::kUnknownOrder)};
  }
}

}  // namespace sim
