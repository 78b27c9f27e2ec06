#pragma once
// The INI store: named sections of named items with text values, kept in the
// order they were put, written to and read from the INI text format that all
// of the program's files share.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct IniStoreData;
struct IniStoreDeleter {
  void operator()(IniStoreData* store) const;
};
// A store owns everything in it; it goes when the handle goes (or Ini_Dispose).
using IniText = std::unique_ptr<IniStoreData, IniStoreDeleter>;

// Failure results beyond the sign. The file operations give the system's
// error number, negated, when the file system refuses.
enum IniError : int {
  kIniBadArgument = -1001,  // no store or buffer, or a name the text format cannot hold
  kIniOutOfMemory = -1002,
  kIniNotInteger = -1003,
};

// sortingFlag 0: sections and items keep the order in which they were put;
// any other value writes them sorted by name, letter case aside.
// Returns an empty handle when memory runs out.
IniText Ini_New(int sortingFlag);
void Ini_Dispose(IniText& store);

// Put a value; an existing item of that name (case and surrounding blanks do
// not count) keeps its position and takes the new value. Negative on failure,
// also for a name the text format cannot hold: a line end in any name, or an
// item name that is empty, holds "=" or begins with ";" or "[".
int Ini_PutInt(const IniText& store, std::string_view section, std::string_view item,
               std::int32_t value);
int Ini_PutString(const IniText& store, std::string_view section, std::string_view item,
                  std::string_view value);

// 1 with the value, 0 when the section or item is absent or the value blank,
// negative when the value is not a 32-bit decimal integer.
int Ini_GetInt(const IniText& store, std::string_view section, std::string_view item,
               std::int32_t* value);
// 1 with the unescaped text cut to bufferSize - 1 characters, 0 when absent
// (text then empty), negative on failure.
int Ini_GetStringIntoBuffer(const IniText& store, std::string_view section, std::string_view item,
                            std::string* text, std::size_t bufferSize);

// 1 when the store holds a section of that name (case and surrounding blanks
// do not count), else 0.
int Ini_SectionExists(const IniText& store, std::string_view section);

// 1 when the file read into the store had a line for the item with nothing
// after "=" and the item is absent for it, else 0: an item "Key = " is
// absent, and this tells it from one the section never held.
int Ini_ItemWithoutValue(const IniText& store, std::string_view section, std::string_view item);

// Adds the sections of the file to the store: 0 or more on success, negative
// when the file cannot be opened or read (the store is then unchanged).
int Ini_ReadFromFile(const IniText& store, const std::string& path);
// Writes the whole store: 0 on success, negative on failure, in which case an
// earlier file of that name is left exactly as it was.
int Ini_WriteToFile(const IniText& store, const std::string& path);
