#pragma once
// Standard output written a whole line (or a whole frame) at a time, straight
// to the descriptor: what a reader sees ends at a line end, whenever and
// however the program ends.

#include <string_view>

// Writes all of text: 0, or the system's error number when standard output
// takes no more (EPIPE: the reader went away; ENOSPC: a full disk).
int WriteOutput(std::string_view text);
