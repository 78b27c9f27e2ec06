#pragma once
// Where the rows of the teach grid collide: the pairs of rows in use whose
// shapes overlap in the features the calculation mode compares, for the
// rows as edited (read back as SEND would), with the share of the cloud's
// records that fall in both. Listed on the teach page, marked in the grid
// (the compared cells of the rows concerned in red) and outlined in red in
// the views. Checked at the display's pace; worked out again only when the
// grid, the modes or the cloud changed since.

#include <string>

#include "evidence/row_overlaps.h"

// At start-up and shut-down: the paced check runs in between.
void StartOverlapWatch();
void StopOverlapWatch();

// Checks now; true when something had changed and the overlaps were worked
// out, listed and marked again.
bool RefreshOverlaps();

// What the list shows now, and what it was worked out from.
const OverlapReport& ShownOverlaps();
std::string OverlapListText();

// The grid row (from 1) is marked as one of an overlapping pair.
bool GridRowMarked(int gridRow);

// The text the list shows when no rows overlap.
inline constexpr const char* kTextNoOverlap = "no rows overlap";
// Grid cells of overlapping rows, in the features compared.
inline constexpr int kOverlapTextColour = 0xD00000;
