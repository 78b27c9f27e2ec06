#pragma once
// Captions shown for the modes of a parameter set, and the colours of the
// teach vectors. Each table is indexed by the word's value.

#include <array>
#include <string_view>

// Index: Calc-Mode. 0..3 compare one feature, 4..8 two plus the exposure time
// (2D view), 9..13 three (3D view).
inline constexpr std::array<std::string_view, 14> szCalcMode = {
    "CALC = FREQ",
    "CALC = AMPL",
    "CALC = AREA",
    "CALC = VLEN",
    "CALC = FREQ/AMPL (2D) + EXPT",
    "CALC = FREQ/AREA (2D) + EXPT",
    "CALC = FREQ/VLEN (2D) + EXPT",
    "CALC = VLEN/AMPL (2D) + EXPT",
    "CALC = VLEN/AREA + EXPT",
    "CALC = FREQ/AREA/AMPL (3D)",
    "CALC = FREQ/VLEN/AMPL (3D)",
    "CALC = VLEN/AMPL/EXPT (3D)",
    "CALC = VLEN/AREA/EXPT (3D)",
    "CALC = VLEN/AREA/AMPL (3D)",
};

// Index: Eval-Mode.
inline constexpr std::array<std::string_view, 3> szEvalMode = {
    "EVAL = FIRST HIT",
    "EVAL = BEST HIT",
    "EVAL = MIN DIST",
};

// Index: Structure-Group.
inline constexpr std::array<std::string_view, 2> szGrpMode = {"GROUP = OFF", "GROUP = ON"};

// Index: paraSet.
inline constexpr std::array<std::string_view, 2> szSelPara = {"PARA-SET0", "PARA-SET1"};

// Colour (0xRRGGBB) of teach-table row r (1..21) is colArr[r - 1].
inline constexpr std::array<int, 21> colArr = {
    0xFF0000, 0x00FF00, 0x0000FF, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x800000,
    0x000080, 0x008000, 0x008080, 0x808080, 0xC0C0C0, 0x808000, 0x800080,
    0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x00FFFF, 0xFF00FF, 0xFFFF00,
};
