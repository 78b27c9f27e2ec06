#pragma once
// Binds the program's callbacks to the names the user-interface file gives,
// and sets the hooks through which the lower layers reach the program.

void RegisterProgramCallbacks();
