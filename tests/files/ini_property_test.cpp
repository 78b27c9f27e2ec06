// Random stores survive being written and read back.
//
// "Equal" here: the same sections and items in the same order; names as the
// store keeps them (without surrounding blanks, cut to 255 characters, letter
// case as first put); string values byte for byte, integers as integers.
// Names are generated only as the format can hold them: no line ends, item
// names not empty and without "=", not starting with ";" or "[", and not
// ending in " Line" and digits (the format's own mark for value pieces).

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "files/ini_store.h"
#include "ini_test_support.h"

namespace {

struct ModelItem {
  std::string name;
  bool isInt = false;
  std::int32_t number = 0;
  std::string text;
};

struct ModelSection {
  std::string name;
  std::vector<ModelItem> items;
};

// The test's own idea of a kept name, deliberately not the store's code.
std::string Kept(std::string name) {
  auto trim = [](std::string& s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.erase(0, 1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  };
  trim(name);
  if (name.size() > 255) name.resize(255);
  trim(name);
  return name;
}

bool Same(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

bool EndsInPieceMark(const std::string& name) {
  std::size_t digits = 0;
  while (digits < name.size() &&
         std::isdigit(static_cast<unsigned char>(name[name.size() - 1 - digits])))
    ++digits;
  return digits > 0 && name.substr(0, name.size() - digits).ends_with(" Line");
}

class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {}

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  char ValueChar() {
    static const std::string kSpecial =
        std::string("\"\\\t\n\r\x01\x1f\x7f=[];  x0a\xc3\xa9") + std::string(1, '\0');
    if (Below(3) == 0) return static_cast<char>(Below(256));
    return kSpecial[Below(static_cast<int>(kSpecial.size()))];
  }

  std::string Value() {
    const int length = Below(6) == 0 ? 70 + Below(300) : Below(20);
    std::string value;
    for (int i = 0; i < length; ++i) value += ValueChar();
    return value;
  }

  std::string Name(bool item) {
    static const std::string kNameChars = "AbcZ09 \t\"\\;[]=x.:-\x01\xe9 Line";
    for (;;) {
      const int length = Below(8) == 0 ? 250 + Below(20) : 1 + Below(12);
      std::string name;
      for (int i = 0; i < length; ++i) {
        name += kNameChars[Below(static_cast<int>(kNameChars.size()))];
      }
      if (Below(6) == 0) name += " Line" + std::to_string(Below(3));
      const std::string kept = Kept(name);
      if (!item) return name;
      if (!kept.empty() && kept.find('=') == std::string::npos && kept.front() != ';' &&
          kept.front() != '[' && !EndsInPieceMark(kept)) {
        return name;
      }
    }
  }

  std::int32_t Number() {
    switch (Below(4)) {
      case 0:
        return INT32_MIN;
      case 1:
        return INT32_MAX;
      default:
        return std::uniform_int_distribution<std::int32_t>(INT32_MIN, INT32_MAX)(random_);
    }
  }

  // A name used before, in other letter case and with blanks around it.
  std::string Respelled(const std::string& name) {
    std::string respelled = name;
    for (char& c : respelled) {
      if (Below(2) == 0) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return " " + respelled + "\t";
  }

 private:
  std::mt19937 random_;
};

void Put(std::vector<ModelSection>& model, const std::string& section, const std::string& item,
         const ModelItem& value) {
  auto s = std::find_if(model.begin(), model.end(),
                        [&](const ModelSection& m) { return Same(m.name, Kept(section)); });
  if (s == model.end()) {
    model.push_back({Kept(section), {}});
    s = model.end() - 1;
  }
  auto i = std::find_if(s->items.begin(), s->items.end(),
                        [&](const ModelItem& m) { return Same(m.name, Kept(item)); });
  if (i == s->items.end()) {
    s->items.push_back(value);
    s->items.back().name = Kept(item);
  } else {
    const std::string name = i->name;
    *i = value;
    i->name = name;
  }
}

TEST(IniProperty, RandomStoresReadBackEqual) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    Generator gen(seed);
    IniText store = Ini_New(0);
    std::vector<ModelSection> model;
    std::vector<std::pair<std::string, std::string>> used;
    const int puts = 1 + gen.Below(40);
    for (int p = 0; p < puts; ++p) {
      std::string section;
      std::string item;
      if (!used.empty() && gen.Below(3) == 0) {
        const auto& [s, i] = used[gen.Below(static_cast<int>(used.size()))];
        section = gen.Respelled(s);
        item = gen.Below(2) == 0 ? gen.Respelled(i) : gen.Name(true);
      } else {
        section = gen.Name(false);
        item = gen.Name(true);
      }
      used.emplace_back(section, item);
      ModelItem value;
      if (gen.Below(3) == 0) {
        value.isInt = true;
        value.number = gen.Number();
        ASSERT_EQ(Ini_PutInt(store, section, item, value.number), 0);
      } else {
        value.text = gen.Value();
        ASSERT_EQ(Ini_PutString(store, section, item, value.text), 0);
      }
      Put(model, section, item, value);
    }

    const std::string text = WrittenText(store);
    const IniText back = StoreFromText(text);
    for (const ModelSection& s : model) {
      for (const ModelItem& i : s.items) {
        if (i.isInt) {
          std::int32_t number = 0;
          ASSERT_EQ(Ini_GetInt(back, s.name, i.name, &number), 1) << s.name << "|" << i.name;
          EXPECT_EQ(number, i.number);
        } else {
          ASSERT_EQ(StringOf(back, s.name, i.name), i.text) << s.name << "|" << i.name;
        }
      }
    }
    // Order, names and nothing more: the read store writes the same text.
    ASSERT_EQ(WrittenText(back), text);
  }
}

}  // namespace
