/*
 * Supplies the default parameter value and the text forms of a source's memory and time. Each text
 * form has a function writing it and one reading it back, and the readers return nullopt for text
 * they do not accept.
 */
#include "model/sensor_parameters.h"

#include <cctype>
#include <cstdio>
#include <ctime>

namespace {

// Must follow the order of ParameterMemory, because both lookups below cast between enumerator and
// position.
constexpr std::array<std::string_view, 3> kMemoryNames = {"RAM", "EEPROM", "FILE"};

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The cast matters because toupper is undefined for negative char values.
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string_view ParameterMemoryName(ParameterMemory memory) {
  return kMemoryNames[static_cast<std::size_t>(memory)];
}

std::optional<ParameterMemory> ParameterMemoryNamed(std::string_view name) {
  for (std::size_t i = 0; i < kMemoryNames.size(); ++i) {
    if (SameLetters(name, kMemoryNames[i])) return static_cast<ParameterMemory>(i);
  }
  return std::nullopt;
}

SensorParameters DefaultSensorParameters() {
  SensorParameters value;
  value.sets = {DefaultParameterSet(), DefaultParameterSet()};
  value.tables = {DefaultTeachTable(), DefaultTeachTable()};
  return value;
}

std::string ParameterTimeText(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::optional<std::chrono::system_clock::time_point> ParameterTimeFromText(std::string_view text) {
  // Exactly the form ParameterTimeText writes.
  constexpr std::string_view kForm = "dddd-dd-ddTdd:dd:ddZ";
  // The length is settled first, so the indexing below stays within the text.
  if (text.size() != kForm.size()) return std::nullopt;
  for (std::size_t i = 0; i < kForm.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    // After this loop each 'd' position is known to hold a digit, which number() relies on.
    if (kForm[i] == 'd' ? !digit : text[i] != kForm[i]) return std::nullopt;
  }
  const auto number = [&](std::size_t at, std::size_t digits) {
    int n = 0;
    for (std::size_t i = at; i < at + digits; ++i) n = 10 * n + (text[i] - '0');
    return n;
  };
  using namespace std::chrono;
  const year_month_day date{year{number(0, 4)}, month{static_cast<unsigned>(number(5, 2))},
                            day{static_cast<unsigned>(number(8, 2))}};
  const int h = number(11, 2), m = number(14, 2), s = number(17, 2);
  // date.ok() turns down days such as February 30, and a leap second written as 60 is refused too.
  if (!date.ok() || h > 23 || m > 59 || s > 59) return std::nullopt;
  return sys_days{date} + hours{h} + minutes{m} + seconds{s};
}
