#pragma once
// The parameter file: both parameter sets and both teach tables (rows 0..20)
// as decimal numbers under readable keys, in the program's INI text format.

#include <string>

#include "files/ini_store.h"

// Puts sections PSET0, PSET1, then TEACH-VECTOR-SET0 0..20 and
// TEACH-VECTOR-SET1 0..20 from pset0, pset1, ttable0 and ttable1.
void PutIniParaTags(const IniText& store);

// Writes both sets and tables to path. The result of the write (0, or negative
// when it failed and any earlier file stayed as it was) may be ignored.
int WriteParaToIniFile(const std::string& path);

// Reads path into both sets and tables: each word whose key is present and
// holds a decimal integer takes its low 16 bits; every other word keeps its
// value. The result of reading the file (negative when it could not be read,
// and nothing changed) may be ignored.
int ReadParaFromIniFile(const std::string& path);
