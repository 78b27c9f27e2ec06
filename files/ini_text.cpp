#include "files/ini_text.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <vector>

#include "files/ini_store_data.h"

namespace {

constexpr std::size_t kMaxLineLength = 1024;
constexpr std::size_t kPieceLength = 80;
constexpr std::string_view kPieceMarker = " Line";
constexpr std::string_view kLineEnd = "\r\n";

// Splits text into lines at CR, LF, CR LF and LF CR.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}

  bool Next(std::string_view* line) {
    if (pos_ >= text_.size()) {
      return false;
    }
    const std::size_t end = text_.find_first_of("\r\n", pos_);
    if (end == std::string_view::npos) {
      *line = text_.substr(pos_);
      pos_ = text_.size();
      return true;
    }
    *line = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    // The other one of the pair belongs to the same line end.
    if (pos_ < text_.size() && (text_[pos_] == '\r' || text_[pos_] == '\n') &&
        text_[pos_] != text_[end]) {
      ++pos_;
    }
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

bool IsSectionLine(std::string_view line, std::string_view* name) {
  const std::size_t close = line.rfind(']');
  if (close == std::string_view::npos) {
    return false;
  }
  const std::string_view rest = line.substr(close + 1);
  if (!std::all_of(rest.begin(), rest.end(), IniIsBlank)) {
    return false;
  }
  *name = IniNormalName(line.substr(1, close - 1));
  return true;
}

bool IsItemLine(std::string_view line, IniItem* item) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) {
    return false;
  }
  // The name is cut to its kept length only after the pieces of long values
  // are joined: a piece's suffix may reach beyond the cut.
  const std::string_view name = IniTrim(line.substr(0, equals));
  std::string_view value = IniTrim(line.substr(equals + 1));
  if (name.empty() || value.empty()) {
    return false;
  }
  item->quoted = value.size() > 1 && value.front() == '"' && value.back() == '"';
  if (item->quoted) {
    value = value.substr(1, value.size() - 2);
  }
  item->name = name;
  item->value = value;
  return true;
}

// A line "name =" with nothing after the "=": no item, but its name is kept.
bool IsValuelessItemLine(std::string_view line, std::string_view* name) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos || !IniTrim(line.substr(equals + 1)).empty()) {
    return false;
  }
  *name = IniNormalName(line.substr(0, equals));
  return !name->empty();
}

// A name ending in " Line" and digits names one piece of a long value.
struct PieceName {
  std::string_view base;
  bool first = false;  // number 1
};

bool IsPieceName(std::string_view name, PieceName* piece) {
  std::size_t digits = 0;
  while (digits < name.size() && name[name.size() - 1 - digits] >= '0' &&
         name[name.size() - 1 - digits] <= '9') {
    ++digits;
  }
  if (digits == 0) {
    return false;
  }
  std::string_view rest = name.substr(0, name.size() - digits);
  if (!rest.ends_with(kPieceMarker)) {
    return false;
  }
  piece->base = IniTrim(rest.substr(0, rest.size() - kPieceMarker.size()));
  if (piece->base.empty()) {
    return false;
  }
  std::string_view number = name.substr(name.size() - digits);
  while (number.size() > 1 && number.front() == '0') {
    number.remove_prefix(1);
  }
  piece->first = number == "1";
  return true;
}

// Joins each run of pieces that begins with piece 1 into one item.
std::vector<IniItem> JoinPieces(std::vector<IniItem> items) {
  std::vector<IniItem> joined;
  joined.reserve(items.size());
  for (std::size_t i = 0; i < items.size();) {
    PieceName piece;
    if (!IsPieceName(items[i].name, &piece) || !piece.first) {
      joined.push_back(std::move(items[i]));
      ++i;
      continue;
    }
    IniItem whole{std::string(piece.base), std::move(items[i].value), items[i].quoted};
    std::size_t next = i + 1;
    for (; next < items.size(); ++next) {
      PieceName more;
      if (!IsPieceName(items[next].name, &more) || more.first ||
          !IniSameName(more.base, whole.name)) {
        break;
      }
      whole.value += items[next].value;
    }
    joined.push_back(std::move(whole));
    i = next;
  }
  return joined;
}

std::vector<IniSection> ParseSections(std::string_view bytes) {
  std::vector<IniSection> sections;
  LineReader reader(bytes);
  std::string_view line;
  IniItem item;
  while (reader.Next(&line)) {
    line = line.substr(0, kMaxLineLength);
    while (!line.empty() && IniIsBlank(line.front())) {
      line.remove_prefix(1);
    }
    if (line.empty() || line.front() == ';') {
      continue;
    }
    std::string_view sectionName;
    if (line.front() == '[') {
      if (IsSectionLine(line, &sectionName)) {
        sections.push_back(IniSection{std::string(sectionName), {}, {}});
      }
    } else if (!sections.empty() && IsItemLine(line, &item)) {
      sections.back().items.push_back(std::move(item));
    } else if (std::string_view name; !sections.empty() && IsValuelessItemLine(line, &name)) {
      sections.back().valueless.emplace_back(name);
    }
  }
  for (IniSection& section : sections) {
    section.items = JoinPieces(std::move(section.items));
    for (IniItem& joined : section.items) {
      joined.name = std::string(IniNormalName(joined.name));
    }
  }
  return sections;
}

// A value written without quotes must read back as itself.
bool CanStandBare(std::string_view value) {
  return !value.empty() && !IniIsBlank(value.front()) && !IniIsBlank(value.back()) &&
         !(value.size() > 1 && value.front() == '"' && value.back() == '"') &&
         value.find_first_of("\r\n") == std::string_view::npos;
}

bool AllPiecesStandBare(std::string_view value) {
  if (value.size() <= kPieceLength) {
    return CanStandBare(value);
  }
  for (std::size_t at = 0; at < value.size(); at += kPieceLength) {
    if (!CanStandBare(value.substr(at, kPieceLength))) {
      return false;
    }
  }
  return true;
}

void AppendItemLine(std::string* out, std::string_view name, std::string_view value, bool quoted) {
  *out += name;
  *out += " = ";
  if (quoted) {
    *out += '"';
  }
  *out += value;
  if (quoted) {
    *out += '"';
  }
  *out += kLineEnd;
}

// A long value is cut into pieces of 80 characters, each an item of its own
// named with " Line" and its four-digit number. The pieces are joined on
// reading before any escape is undone, so a cut through an escape sequence
// does no harm.
void AppendItem(std::string* out, const IniItem& item) {
  // Pieces of one item are all quoted or all bare, so the joined item reads
  // back with one kind.
  const bool quoted = item.quoted || !AllPiecesStandBare(item.value);
  const std::string_view value = item.value;
  if (value.size() <= kPieceLength) {
    AppendItemLine(out, item.name, value, quoted);
    return;
  }
  std::string name;
  std::size_t number = 1;
  for (std::size_t at = 0; at < value.size(); at += kPieceLength, ++number) {
    std::string digits = std::to_string(number);
    if (digits.size() < 4) {
      digits.insert(0, 4 - digits.size(), '0');
    }
    name.assign(item.name).append(kPieceMarker).append(digits);
    AppendItemLine(out, name, value.substr(at, kPieceLength), quoted);
  }
}

template <typename T>
std::vector<const T*> InWritingOrder(const std::vector<T>& entries, bool sorted) {
  std::vector<const T*> order;
  order.reserve(entries.size());
  for (const T& entry : entries) {
    order.push_back(&entry);
  }
  if (sorted) {
    std::stable_sort(order.begin(), order.end(), [](const T* a, const T* b) {
      return std::lexicographical_compare(a->name.begin(), a->name.end(), b->name.begin(),
                                          b->name.end(),
                                          [](char x, char y) { return IniLower(x) < IniLower(y); });
    });
  }
  return order;
}

}  // namespace

int Ini_ReadFromBytes(const IniText& store, std::string_view bytes) {
  if (!store) {
    return kIniBadArgument;
  }
  try {
    std::vector<IniSection> sections = ParseSections(bytes);
    std::vector<IniSection>& into = store->sections;
    into.reserve(into.size() + sections.size());  // the moves below cannot fail
    std::move(sections.begin(), sections.end(), std::back_inserter(into));
    return 0;
  } catch (const std::bad_alloc&) {
    return kIniOutOfMemory;
  } catch (const std::length_error&) {
    return kIniOutOfMemory;
  }
}

int Ini_WriteToBytes(const IniText& store, std::string* bytes) {
  if (!store || bytes == nullptr) {
    return kIniBadArgument;
  }
  try {
    std::string out;
    for (const IniSection* section : InWritingOrder(store->sections, store->sorted)) {
      out += '[';
      out += section->name;
      out += ']';
      out += kLineEnd;
      for (const IniItem* item : InWritingOrder(section->items, store->sorted)) {
        AppendItem(&out, *item);
      }
      out += kLineEnd;
    }
    *bytes = std::move(out);
    return 0;
  } catch (const std::bad_alloc&) {
    return kIniOutOfMemory;
  } catch (const std::length_error&) {
    return kIniOutOfMemory;
  }
}
