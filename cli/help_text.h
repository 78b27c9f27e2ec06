#pragma once
// The texts of --help: the program's, and each command's.

#include <string>

#include "cli/options.h"

std::string ProgramHelp();
std::string CommandHelp(Command command);
// "velmar-vudad-cli (VELMAR-Vudad Build: ...)".
std::string VersionText();
