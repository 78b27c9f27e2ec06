#pragma once
// The names operators know the words by (the parameter file's keys, the teach
// grid's column headers) and what a value of a word means, as the parameter
// pages show it: "3 (CALC = VLEN)", "2500 (2.500 ms)".

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/parameter_set.h"
#include "model/teach_table.h"

// A word of a parameter set: its name (its key in the parameter file; the two
// words the file does not carry have the names "Aux-Flag" and
// "Structure-Group") and whether the file carries it.
struct ParaWordName {
  std::string_view name;
  bool inFile;
};
// By word number 0..21 (wire order).
ParaWordName NameOfParaWord(std::size_t word);
// The word number of a member of ParameterSet.
std::size_t ParaWordIndex(std::uint16_t ParameterSet::*word);

// A column of a teach-table row: the grid's header ("FREQ" ... "GROUP"), its
// key in the parameter file (empty for VLEN and GROUP, which it does not carry).
struct TeachColumnName {
  std::string_view column;
  std::string_view fileKey;
};
TeachColumnName NameOfTeachColumn(std::size_t word);

// The value with its meaning where the pages show one: a mode's caption, a
// time in its unit, the filters switched on; the plain number otherwise, and
// for a value no list holds.
std::string ParaWordText(std::size_t word, std::uint16_t value);
std::string TeachCellText(std::size_t word, std::uint16_t value);
