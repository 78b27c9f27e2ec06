/*
 * Builds the default teach table and converts rows and whole tables to and from bytes. The table
 * conversions rely on the row ones and cover all 31 rows, so the unused rows survive a round trip.
 */
#include "model/teach_table.h"

#include <algorithm>

#include "common/little_endian.h"

TeachTable DefaultTeachTable() {
  TeachTable table{};
  for (std::size_t r = 0; r < TTABLE_USED_ROWS; ++r) table[r] = kDefaultTeachRow;
  return table;
}

std::array<std::uint8_t, TROW_SIZE> ToWire(const TeachRow& row) {
  std::array<std::uint8_t, TROW_SIZE> bytes{};
  for (std::size_t w = 0; w < TROW_WORDS; ++w) StoreLe16(bytes, 2 * w, row[w]);
  return bytes;
}

TeachRow FromWire(std::span<const std::uint8_t, TROW_SIZE> bytes) {
  TeachRow row{};
  for (std::size_t w = 0; w < TROW_WORDS; ++w) row[w] = LoadLe16(bytes, 2 * w);
  return row;
}

std::array<std::uint8_t, TTABLE_SIZE> ToWire(const TeachTable& table) {
  std::array<std::uint8_t, TTABLE_SIZE> bytes{};
  for (std::size_t r = 0; r < TTABLE_ROWS; ++r) {
    const auto row = ToWire(table[r]);
    // Row r starts at byte 16 * r; row 20 fills bytes 320 to 335.
    std::copy(row.begin(), row.end(), bytes.begin() + static_cast<std::ptrdiff_t>(r * TROW_SIZE));
  }
  return bytes;
}

TeachTable FromWire(std::span<const std::uint8_t, TTABLE_SIZE> bytes) {
  TeachTable table{};
  for (std::size_t r = 0; r < TTABLE_ROWS; ++r) {
    // first<TROW_SIZE>() gives the fixed-size span that selects the row overload.
    table[r] = FromWire(bytes.subspan(r * TROW_SIZE).first<TROW_SIZE>());
  }
  return table;
}
