#pragma once
// Binds the program's callbacks to the names the user-interface file gives,
// and sets the hooks through which the lower layers reach the program.

void RegisterProgramCallbacks();

// The line to the sensor waits in the window's event processing: events run
// while a reply is awaited, and the serial port's bytes wake the wait.
void UseWindowEventsForLineWait();
