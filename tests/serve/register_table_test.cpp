// The register table PLC engineers read (README) and import (the CSV file the
// package installs) is the one the server serves.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "serve/register_map.h"

namespace {

namespace map = modbus_map;

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string_view TableName(map::Table table) {
  switch (table) {
    case map::Table::InputRegister:
      return "input register";
    case map::Table::DiscreteInput:
      return "discrete input";
    case map::Table::HoldingRegister:
      return "holding register";
  }
  return "?";
}

TEST(RegisterTable, TheCsvFileIsTheServersTable) {
  const std::string csv = FileText(VUDAD_SOURCE_DIR "/packaging/modbus-registers.csv");
  EXPECT_EQ(csv, map::RegisterTableCsv()) << "write packaging/modbus-registers.csv anew:\n"
                                          << map::RegisterTableCsv();
}

TEST(RegisterTable, TheReadmeShowsEveryEntry) {
  const std::string readme = FileText(VUDAD_SOURCE_DIR "/README.md");
  for (const map::Entry& e : map::RegisterTable()) {
    std::ostringstream row;
    row << "| " << TableName(e.table) << " | " << e.address << " | " << e.count << " | " << e.type
        << " | " << e.scale << " | `" << e.name << "` | " << e.meaning << " |";
    EXPECT_NE(readme.find(row.str()), std::string::npos) << row.str();
  }
}

// The tables do not overlap, and each stays within what the server has.
TEST(RegisterTable, EntriesFollowOneAnotherWithinTheirTable) {
  unsigned next[3] = {0, 0, 0};
  const unsigned sizes[3] = {map::INPUT_REGISTERS, map::DISCRETE_INPUTS, map::HOLDING_REGISTERS};
  for (const map::Entry& e : map::RegisterTable()) {
    const auto t = static_cast<std::size_t>(e.table);
    EXPECT_GE(e.address, next[t]) << e.name;
    next[t] = e.address + e.count;
    EXPECT_LE(next[t], sizes[t]) << e.name;
  }
}

}  // namespace
