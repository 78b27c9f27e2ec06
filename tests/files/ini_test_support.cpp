/*
 * Gives the tests scratch directories, raw file access and short ways in and out of the store.
 * WrittenText and StoreFromText go through bytes in memory, so a round trip needs no file. The
 * helpers check the store's results themselves, and a failure is reported while the calling test
 * goes on.
 */
#include "ini_test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "files/ini_text.h"

TempDir::TempDir() {
  // mkdtemp replaces the X characters in place, so the pattern must be a writable string; path_
  // takes it only afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "vudad-files-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot create a temporary directory";
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code, remove_all reports a failed removal there and does not throw out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::set<std::string> TempDir::Entries() const {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string WrittenText(const IniText& store) {
  std::string text;
  EXPECT_EQ(Ini_WriteToBytes(store, &text), 0);
  return text;
}

IniText StoreFromText(std::string_view text) {
  IniText store = Ini_New(0);
  EXPECT_EQ(Ini_ReadFromBytes(store, text), 0);
  return store;
}

std::string StringOf(const IniText& store, std::string_view section, std::string_view item) {
  std::string text;
  const int result = Ini_GetStringIntoBuffer(store, section, item, &text, 1 << 20);
  if (result == 0) {
    return "<absent>";
  }
  EXPECT_EQ(result, 1);
  return text;
}
