#pragma once
// Max-Vector-No held to what the output mode and the structure group allow,
// and the teach grid and active row made to follow it.

// Which words the operator gets when the count is lowered: the structure
// group's check (checkOutMode), the Max-Vector-No control's own, or the
// output mode's (DIRECT texts with "or" in their third line).
enum class LimitTexts { StructureGroup, MaxVectorNo, OutputMode };

// Reads the output mode, structure group and Max-Vector-No from the panels,
// lowers the count to the limit that applies (telling the operator), and
// shows the result with ShowVectorCount.
void ApplyVectorLimit(LimitTexts texts);

// Re-applies the limit after a structure-group change.
void checkOutMode();

// NUMmaxvec shows vectors (at least 1, at most the grid's rows); rows 1..vectors
// get the cells the modes give a meaning, rows beyond are dimmed whole; the
// active row stays below the count, and when the count was lowered, or the
// active row lies beyond it, it becomes the last row in use.
void ShowVectorCount(int vectors, bool lowered);
