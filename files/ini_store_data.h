#pragma once
// The inside of an INI store, shared by the store operations and by the
// reader and writer of the INI text.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct IniItem {
  std::string name;     // as kept: see IniNormalName
  std::string value;    // as it stands in the file: escaped, without its quotes
  bool quoted = false;  // written between double quotes
};

struct IniSection {
  std::string name;
  std::vector<IniItem> items;
  // Names of item lines read with nothing after "=": such an item is absent,
  // but a reader may tell it from one that was never there.
  std::vector<std::string> valueless;
};

struct IniStoreData {
  bool sorted = false;  // write sections and items sorted by name
  std::vector<IniSection> sections;
};

inline constexpr std::size_t kIniMaxNameLength = 255;

inline bool IniIsBlank(char c) {
  return c == ' ' || c == '\t';
}

inline std::string_view IniTrim(std::string_view text) {
  while (!text.empty() && IniIsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IniIsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// A name as the store keeps it and compares it: without surrounding blanks,
// cut to 255 characters. Lookups pass their key through the same cut, so a
// long name finds what was put under it.
inline std::string_view IniNormalName(std::string_view name) {
  return IniTrim(IniTrim(name).substr(0, kIniMaxNameLength));
}

inline char IniLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Two normal names are the same when they differ only in letter case.
inline bool IniSameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return IniLower(x) == IniLower(y);
         });
}
