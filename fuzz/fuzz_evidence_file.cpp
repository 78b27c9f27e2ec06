// Reads arbitrary bytes as a recording of records (run's JSON lines or CSV, a
// capture, a recorder file). Nothing the reader is handed may crash it; a
// file it takes carries what its kind carries, and of text it gives no more
// records and passed-over lines together than the text has lines.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/evidence_file.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

// The file lives in memory, named by its descriptor: no file system under
// the fuzzer's feet, nothing left behind.
int FileDescriptor() {
  static const int fd = memfd_create("recording", 0);
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Check(ftruncate(FileDescriptor(), 0) == 0);
  Check(pwrite(FileDescriptor(), data, size, 0) == static_cast<ssize_t>(size));
  const EvidenceFileResult r =
      ReadEvidenceFile("/proc/self/fd/" + std::to_string(FileDescriptor()));
  if (!r.ok) {
    Check(!r.error.empty());
    return 0;
  }
  const EvidenceFile& f = r.file;
  if (f.kind == EvidenceFileKind::RecorderFile) {
    Check(!f.carries.sensorRow && !Has(f.carries.features, Feature::Expt));
    for (const EvidenceRecord& e : f.records) Check(e.sensorRow == NO_ROW_MATCHED);
  } else {
    Check(f.carries == (EvidenceKinds{ALL_FEATURES, true}));
  }
  if (f.kind != EvidenceFileKind::Capture) {
    const auto lines = static_cast<std::size_t>(std::count(data, data + size, '\n')) + 1;
    Check(f.records.size() + f.skipped <= lines);
  }
  return 0;
}
