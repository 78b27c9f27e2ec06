// Reads arbitrary bytes as a parameter file into both sets and tables. A
// refused file changes no record; what was read survives the round trip: the
// records written out, read back over other values, write out the very same
// text.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/ini_store.h"
#include "files/ini_text.h"
#include "files/parameter_file.h"
#include "model/parameter_model.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

// The file lives in memory, named by its descriptor: no file system under
// the fuzzer's feet, nothing left behind.
int FileDescriptor() {
  static const int fd = memfd_create("VELMARpara.ini", 0);
  return fd;
}

std::string FilePath() {
  return "/proc/self/fd/" + std::to_string(FileDescriptor());
}

void ReplaceFile(const void* bytes, std::size_t size) {
  Check(ftruncate(FileDescriptor(), 0) == 0);
  Check(pwrite(FileDescriptor(), bytes, size, 0) == static_cast<ssize_t>(size));
}

std::string WrittenText() {
  const IniText store = Ini_New(0);
  Check(store != nullptr);
  PutIniParaTags(store);
  std::string text;
  Check(Ini_WriteToBytes(store, &text) == 0);
  return text;
}

// Every word different from what it was.
void Invert(ParameterSet& set) {
  for (const auto word : kParaWords) set.*word = static_cast<std::uint16_t>(~(set.*word));
}
void Invert(TeachTable& table) {
  for (TeachRow& row : table.row) {
    for (std::uint16_t& word : row) word = static_cast<std::uint16_t>(~word);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  Check(FileDescriptor() >= 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InitParameterModel();
  ReplaceFile(data, size);
  if (ReadParaFromIniFile(FilePath())) {
    Check(pset0 == DefaultParameterSet() && pset1 == DefaultParameterSet());
    Check(ttable0 == DefaultTeachTable() && ttable1 == DefaultTeachTable());
  }

  const std::string written = WrittenText();
  ReplaceFile(written.data(), written.size());
  Invert(pset0);
  Invert(pset1);
  Invert(ttable0);
  Invert(ttable1);
  Check(!ReadParaFromIniFile(FilePath()));
  Check(WrittenText() == written);
  return 0;
}
