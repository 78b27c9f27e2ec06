#pragma once
// Steps of start-up and shut-down whose subsystems are still being built.
// Each does nothing yet and says so by its name; the subsystem that arrives
// replaces it with the real step.

#include <string>

// Fixed-point FFT twiddle tables and their dump files.
void PendingCalcTwiddleTables();
// Default parameter sets and teach tables, current-set selection.
void PendingInitParameterModel();
// Sensor limits, graph scales, spectrum x axis.
void PendingInitSensorAndGraphValues();
// The logo banner of the program's own make.
void PendingShowLogo();
// Settings file: read at start-up, written on close.
void PendingReadIniFile(const std::string& path);
void PendingWriteIniFile(const std::string& path);
// Opening the configured transport and identifying the sensor; 1 when connected.
int PendingOpenAndIdentify();
// Teach-table marks, views and column dimming of the current set.
void PendingInitTablesAndGraphs();
