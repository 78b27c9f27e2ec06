#pragma once
// The parameter file: both parameter sets and both teach tables (rows 0..20)
// as decimal numbers under readable keys, in the program's INI text format.

#include <optional>
#include <string>

#include "files/ini_store.h"
#include "model/sensor_parameters.h"

// What a parameter file holds. Plain: the sections and keys every version of
// the program writes and reads, and nothing else. Whole: the same, and after
// them what a plain file leaves out, so that the file gives back the whole
// value: a section SOURCE (Serial, Family, Memory, Time: the sensor and
// memory it was read from, and when), the keys Aux-Flag and Structure-Group in
// PSET0 and PSET1, VLEN and GROUP in every teach-vector section, and the
// sections TEACH-VECTOR-SET0 21 .. 30 and TEACH-VECTOR-SET1 21 .. 30. A
// reader that knows only the plain form reads a whole file as a plain one.
enum class ParaFileForm : std::uint8_t { Plain, Whole };

// Puts sections PSET0, PSET1, then TEACH-VECTOR-SET0 0..20 and
// TEACH-VECTOR-SET1 0..20 from value (and, in the whole form, what follows them).
void PutParaTags(const IniText& store, const SensorParameters& value,
                 ParaFileForm form = ParaFileForm::Plain);
// The same from the window's working copy, pset0, pset1, ttable0 and ttable1.
void PutIniParaTags(const IniText& store);

// Writes value to path. 0, or negative when the write failed and any earlier
// file stayed as it was.
int WriteParaFile(const std::string& path, const SensorParameters& value,
                  ParaFileForm form = ParaFileForm::Plain);
// Writes the working copy's sets and tables to path. The result (as above)
// may be ignored.
int WriteParaToIniFile(const std::string& path);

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
// their values in content, unless the file is of the whole form (it has a
// section SOURCE): then they are the file's too, every one of them must be
// there, each a whole number from 0 to 65535, and Memory and Time of SOURCE
// must be as the writer puts them (or empty). content's source becomes the
// file: memory File, the path, and the sensor, memory and time its SOURCE
// names; fileWordsOnly for a plain file.
std::optional<ParaFileRefusal> ReadParaFile(const std::string& path, SensorParameters& content);
// The same of a store that holds a file read already (path names the file).
std::optional<ParaFileRefusal> ReadParaStore(const IniText& store, const std::string& path,
                                             SensorParameters& content);

// The refusal as one line that names the file: for the connection log, or a
// command line's error output.
std::string ParaFileRefusalText(const std::string& path, const ParaFileRefusal& refusal);

// Reads path into both sets and tables, all or nothing: nothing changes when
// the file is refused.
std::optional<ParaFileRefusal> ReadParaFromIniFile(const std::string& path);
