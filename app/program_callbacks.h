#pragma once
// Binds the program's callbacks to the names the user-interface file gives.

void RegisterProgramCallbacks();
