/*
 * Keeps named values in memory and moves whole stores to and from disk. The put calls turn a value
 * into its file text and meet in PutValue, which replaces or appends; the get calls find an item
 * through Lookup and turn its text back. Names are normalized on both paths, so a lookup finds
 * what a put stored. File transfers go through a complete byte string, which keeps file failures
 * apart from parsing and formatting.
 */
#include "files/ini_store.h"

#include <cerrno>
#include <new>
#include <utility>

#include "files/atomic_file.h"
#include "files/ini_store_data.h"
#include "files/ini_text.h"
#include "files/ini_value.h"
#include "files/whole_file.h"

// The header only declares IniStoreData; the delete has to stand here, where the type is complete
// and its destructor is known.
void IniStoreDeleter::operator()(IniStoreData* store) const {
  delete store;
}

namespace {

bool HasLineEnd(std::string_view name) {
  return name.find_first_of("\r\n") != name.npos;
}

// Names that would not read back as themselves are refused: a line end
// splits the line, "=" moves the value's start, ";" and "[" make another
// kind of line.
bool CanHoldSectionName(std::string_view name) {
  // An empty name and one holding "]" both pass: the reader ends the name at the last "]" of the
  // line, so "[a]b]" gives back "a]b".
  return !HasLineEnd(name);
}

bool CanHoldItemName(std::string_view name) {
  return !name.empty() && !HasLineEnd(name) && name.find('=') == name.npos && name.front() != ';' &&
         name.front() != '[';
}

// The first match wins. Reading a file appends its sections without merging, so a later section of
// the same name is not reached from here. The pointer holds only until a section is added.
IniSection* FindSection(IniStoreData& store, std::string_view name) {
  const std::string_view key = IniNormalName(name);
  for (IniSection& section : store.sections) {
    if (IniSameName(section.name, key)) {
      return &section;
    }
  }
  return nullptr;
}

IniItem* FindItem(IniSection& section, std::string_view name) {
  const std::string_view key = IniNormalName(name);
  for (IniItem& item : section.items) {
    if (IniSameName(item.name, key)) {
      return &item;
    }
  }
  return nullptr;
}

// The store must not be empty; callers test the handle first.
const IniItem* Lookup(const IniText& store, std::string_view section, std::string_view item) {
  IniSection* found = FindSection(*store, section);
  return found == nullptr ? nullptr : FindItem(*found, item);
}

int PutValue(const IniText& store, std::string_view section, std::string_view item,
             std::string value, bool quoted) {
  if (!store) {
    return kIniBadArgument;
  }
  const std::string_view sectionName = IniNormalName(section);
  const std::string_view itemName = IniNormalName(item);
  // The check runs on the trimmed names, the form that gets written: " ;x" becomes ";x" and is
  // refused.
  if (!CanHoldSectionName(sectionName) || !CanHoldItemName(itemName)) {
    return kIniBadArgument;
  }
  try {
    IniSection* target = FindSection(*store, sectionName);
    if (IniItem* existing = target == nullptr ? nullptr : FindItem(*target, itemName)) {
      existing->value = std::move(value);
      existing->quoted = quoted;
      return 0;
    }
    // Item and section are built completely before they enter the store, so running out of memory
    // leaves no section without its item.
    IniItem added{std::string(itemName), std::move(value), quoted};
    if (target == nullptr) {
      IniSection created{std::string(sectionName), {}, {}};
      created.items.push_back(std::move(added));
      store->sections.push_back(std::move(created));
    } else {
      target->items.push_back(std::move(added));
    }
    return 0;
  } catch (const std::bad_alloc&) {
    return kIniOutOfMemory;
  }
}

}  // namespace

IniText Ini_New(int sortingFlag) {
  IniText store(new (std::nothrow) IniStoreData);
  if (store) {
    store->sorted = sortingFlag != 0;
  }
  return store;
}

void Ini_Dispose(IniText& store) {
  store.reset();
}

int Ini_PutInt(const IniText& store, std::string_view section, std::string_view item,
               std::int32_t value) {
  // This try covers making the text, which happens before PutValue and its own try begin.
  try {
    return PutValue(store, section, item, std::to_string(value), false);
  } catch (const std::bad_alloc&) {
    return kIniOutOfMemory;
  }
}

int Ini_PutString(const IniText& store, std::string_view section, std::string_view item,
                  std::string_view value) {
  try {
    // Quotes let an empty text or one with blanks at its ends survive a reading, where bare values
    // are trimmed and empty ones dropped.
    return PutValue(store, section, item, IniEscape(value), true);
  } catch (const std::bad_alloc&) {
    return kIniOutOfMemory;
  }
}

int Ini_GetInt(const IniText& store, std::string_view section, std::string_view item,
               std::int32_t* value) {
  if (!store || value == nullptr) {
    return kIniBadArgument;
  }
  const IniItem* found = Lookup(store, section, item);
  if (found == nullptr) {
    return 0;
  }
  // Only kInteger sets *value, so a default the caller put there survives the other results.
  switch (IniParseInt(found->value, value)) {
    case IniIntParse::kInteger:
      return 1;
    case IniIntParse::kBlank:
      return 0;
    case IniIntParse::kNotInteger:
      break;
  }
  return kIniNotInteger;
}

int Ini_GetStringIntoBuffer(const IniText& store, std::string_view section, std::string_view item,
                            std::string* text, std::size_t bufferSize) {
  if (text == nullptr) {
    return kIniBadArgument;
  }
  // Cleared before the other checks, so that a failure or an absent item never leaves old text
  // behind.
  text->clear();
  // A size of 0 must stop here: bufferSize - 1 would wrap to the largest size and cut nothing.
  if (!store || bufferSize == 0) {
    return kIniBadArgument;
  }
  const IniItem* found = Lookup(store, section, item);
  if (found == nullptr) {
    return 0;
  }
  try {
    *text = IniUnescape(found->value);
  } catch (const std::bad_alloc&) {
    return kIniOutOfMemory;
  }
  // The cut counts unescaped characters and leaves one place free: a bufferSize of 8 keeps 7.
  if (text->size() > bufferSize - 1) {
    text->resize(bufferSize - 1);
  }
  return 1;
}

int Ini_SectionExists(const IniText& store, std::string_view section) {
  return store && FindSection(*store, section) != nullptr ? 1 : 0;
}

int Ini_ItemWithoutValue(const IniText& store, std::string_view section, std::string_view item) {
  // An item with a value outranks a valueless line of the same name, for instance when it was put
  // after the file was read.
  if (!store || Lookup(store, section, item) != nullptr) {
    return 0;
  }
  const IniSection* found = FindSection(*store, section);
  if (found == nullptr) {
    return 0;
  }
  const std::string_view key = IniNormalName(item);
  for (const std::string& name : found->valueless) {
    if (IniSameName(name, key)) {
      return 1;
    }
  }
  return 0;
}

int Ini_ReadFromFile(const IniText& store, const std::string& path) {
  if (!store) {
    return kIniBadArgument;
  }
  std::string bytes;
  try {
    if (const int result = ReadWholeFile(path, &bytes); result < 0) {
      return result;
    }
  } catch (const std::bad_alloc&) {
    return kIniOutOfMemory;
  } catch (const std::length_error&) {
    return kIniOutOfMemory;
  }
  return Ini_ReadFromBytes(store, bytes);
}

int Ini_WriteToFile(const IniText& store, const std::string& path) {
  // The text is finished in memory before the file is touched, so a failure to build it cannot
  // harm an earlier file.
  std::string bytes;
  if (const int result = Ini_WriteToBytes(store, &bytes); result < 0) {
    return result;
  }
  return WriteFileAtomically(path, bytes);
}
