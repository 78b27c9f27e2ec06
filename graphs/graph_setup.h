#pragma once
// Set-up of the teach-vector views: the tolerance shapes of the taught
// vectors and the value ranges they cover, which the live plots scale by.

#include <cstdint>

#include "model/teach_table.h"

// The 2D view (calculation modes 0 to 8) and the 3D view (modes 9 to 13) of
// the vectors in table, redrawn from scratch.
void Init2DGraph(std::int16_t mode, const TeachTable& table);
void Init3DGraph(std::int16_t mode, const TeachTable& table);

// The live point of the 2D view: the record's FREQ, AREA, AMPL, VLEN and
// exposure time, in this order.
void PlotGRAPH2D(std::uint16_t freq, std::uint16_t area, std::uint16_t ampl, std::uint16_t vlen,
                 std::uint16_t exposure);
