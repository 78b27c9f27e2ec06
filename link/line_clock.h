#pragma once
// When what the line brought arrived, on the wall clock. The frame observer's
// clock (FrameClockNow) is a steady one; its readings map to the wall clock
// through one pairing of the two clocks taken once, so a capture of the line
// and the records a front end stamps with their arrival tell the same time,
// to the microsecond. During a replay the time is the recording's.

#include <chrono>
#include <cstdint>

// The wall clock, in microseconds since 1970, at a reading of FrameClockNow.
std::int64_t FrameWallMicroseconds(std::int64_t frameClock);

// When the reply the last exchange took arrived: the time the recording holds
// for it during a replay; the time the frame observer was told it when
// someone watched that exchange; else now.
std::chrono::system_clock::time_point ReplyArrival();

// The exchange notes the frame observer's time of each reply it tells, or -1
// when nobody watched.
void NoteReplyClock(std::int64_t frameClock);
