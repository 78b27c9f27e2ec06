#pragma once
// Helpers shared by the test programs.

#include <string>

// Set before any test runs: a dialog responder that fails the running test
// (a test that expects a dialog installs its own), so no test ever blocks.
void InstallTestDefaults();

// The folder of the test programs, the program and the user-interface file.
std::string BinDir();
