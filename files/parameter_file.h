#pragma once
// The parameter file: both parameter sets and both teach tables (rows 0..20)
// as decimal numbers under readable keys, in the program's INI text format.

#include <optional>
#include <string>

#include "files/ini_store.h"
#include "model/parameter_set.h"
#include "model/teach_table.h"

// Puts sections PSET0, PSET1, then TEACH-VECTOR-SET0 0..20 and
// TEACH-VECTOR-SET1 0..20 from pset0, pset1, ttable0 and ttable1.
void PutIniParaTags(const IniText& store);

// Writes both sets and tables to path. The result of the write (0, or negative
// when it failed and any earlier file stayed as it was) may be ignored.
int WriteParaToIniFile(const std::string& path);

// Both sets and both tables as a parameter file fills them.
struct ParaFileContent {
  ParameterSet set0;
  ParameterSet set1;
  TeachTable table0;
  TeachTable table1;
};

// Why a parameter file was refused. section, key and value name what was at
// fault, each empty where it does not apply (an unreadable file, a missing
// section); reason says what was wrong with it.
struct ParaFileRefusal {
  std::string section;
  std::string key;
  std::string value;
  std::string reason;
};

// Reads the whole file at path into content, or refuses it: a file that
// cannot be read or holds none of the sections, a section or key missing
// (every one that the writer puts must be there), or a value that is not a
// whole number within its word's limits (0..65535, or the tighter ones of
// LimitsOf; a key with nothing after "=" has the empty value). A number may
// carry one sign, as the INI store's integers may ("+2" is 2). On a refusal
// content may hold part of the file and is not to be used. Words the file
// does not carry (Aux-Flag, Structure-Group, VLEN, GROUP, rows 21..30) keep
// their values in content.
std::optional<ParaFileRefusal> ReadParaFile(const std::string& path, ParaFileContent& content);

// The refusal as one line that names the file: for the connection log, or a
// command line's error output.
std::string ParaFileRefusalText(const std::string& path, const ParaFileRefusal& refusal);

// Reads path into both sets and tables, all or nothing: nothing changes when
// the file is refused.
std::optional<ParaFileRefusal> ReadParaFromIniFile(const std::string& path);
