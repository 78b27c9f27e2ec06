#pragma once
// Small helpers for the INI store and file-writing tests.

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "files/ini_store.h"

// A fresh directory under the system's temporary folder, removed with
// everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  [[nodiscard]] std::string File(std::string_view name) const { return path_ / name; }
  // The names of the directory's entries.
  [[nodiscard]] std::set<std::string> Entries() const;

 private:
  std::filesystem::path path_;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, std::string_view bytes);

// The store's INI text, and a new store read from INI text.
std::string WrittenText(const IniText& store);
IniText StoreFromText(std::string_view text);

// The text of an item as Ini_GetStringIntoBuffer gives it with ample room;
// "<absent>" when it is absent.
std::string StringOf(const IniText& store, std::string_view section, std::string_view item);
