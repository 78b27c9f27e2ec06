#pragma once
// The [CAPTURE] section of the settings file: whether every connection is
// captured into a folder, which folder, and the size the captures there may
// take together, as the connection page shows them. A file without the
// section reads as not keeping captures, with the page's start limit.

#include "files/ini_store.h"

// Shows what the file holds on the connection page.
void ReadCaptureSettings(const IniText& store);
// Puts what the connection page shows into the store, as its own section;
// nothing while every value is at its start value.
void PutCaptureSettings(const IniText& store);
