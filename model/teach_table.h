#pragma once
// The teach table of a parameter set: 31 rows of eight unsigned 16-bit words,
// exchanged with the sensor as exactly these 496 little-endian bytes. Row i is
// teach vector i; only rows 0..20 are shown, edited, filed and drawn, the rest
// are carried unchanged.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::size_t TROW_WORDS = 8;
inline constexpr std::size_t TROW_SIZE = 2 * TROW_WORDS;
inline constexpr std::size_t TTABLE_ROWS = 31;
inline constexpr std::size_t TTABLE_SIZE = TROW_SIZE * TTABLE_ROWS;
// Rows in use: the MAXVECT rows a table can hold.
inline constexpr std::size_t TTABLE_USED_ROWS = 21;

// The words of a teach-table row. FREQ, AMPL, AREA, VLEN and EXPT are the
// features a calculation mode compares.
enum TeachWord : std::size_t {
  FREQ = 0,      // frequency at the maximum amplitude, tenths of a spectrum line
  AMPL = 1,      // amplitude
  AREA = 2,      // normalised area 1023 * A / (A + B)
  VLEN = 3,      // fourth feature, only carried
  EXPT = 4,      // exposure time, shown as word / 100
  TOL = 5,       // tolerance band of FREQ, AMPL, AREA and VLEN in their units
  EXPT_TOL = 6,  // tolerance of the exposure time, shown as word / 100
  GROUP = 7,     // structure-group number of the vector
};

using TeachRow = std::array<std::uint16_t, TROW_WORDS>;

struct TeachTable {
  std::array<TeachRow, TTABLE_ROWS> row{};

  TeachRow& operator[](std::size_t r) { return row[r]; }
  const TeachRow& operator[](std::size_t r) const { return row[r]; }
  friend bool operator==(const TeachTable&, const TeachTable&) = default;
};
static_assert(sizeof(TeachRow) == TROW_SIZE, "a teach row is 16 bytes without padding");
static_assert(sizeof(TeachTable) == TTABLE_SIZE, "a teach table is 496 bytes without padding");

// A fresh vector: FREQ 32, AMPL 64, AREA 100, VLEN 100, EXPT 10, TOL 4, EXPT-TOL 2, GROUP 0.
inline constexpr TeachRow kDefaultTeachRow = {32, 64, 100, 100, 10, 4, 2, 0};

// Rows 0..20 hold the default row, rows 21..30 are zero.
TeachTable DefaultTeachTable();

std::array<std::uint8_t, TROW_SIZE> ToWire(const TeachRow& row);
TeachRow FromWire(std::span<const std::uint8_t, TROW_SIZE> bytes);
std::array<std::uint8_t, TTABLE_SIZE> ToWire(const TeachTable& table);
TeachTable FromWire(std::span<const std::uint8_t, TTABLE_SIZE> bytes);
