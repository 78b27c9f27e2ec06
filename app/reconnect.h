#pragma once
// Reconnecting by itself, when the operator has asked for it ("reconnect
// automatically" on the connection page) and the line is lost during RUN or
// VIDEO: a countdown on the status line, then CONNECT as its button makes
// it, again after longer pauses (1, 2, 4 ... 30 s) until a sensor is
// identified. The loop that ran resumes when that sensor is the one that was
// lost; another sensor stays connected, and the operator is told why the loop
// did not resume. STOP, DISCONNECT, CONNECT and the window's close end the
// retrying. The window stays usable throughout: the pauses are timer events.

#include <cstdint>
#include <string_view>

#include "link/line_failure.h"

// The loops that can resume.
enum class LoopKind : std::uint8_t { Run, Video };

// The status line while waiting: this text, the seconds left, " s".
inline constexpr std::string_view kReconnectCountdown = "Connection lost - reconnecting in ";

// RUN or VIDEO has ended because an exchange failed in this way. When the
// line was lost and the option is on, the retrying starts (the pauses from
// the first again, should one be under way). Called as the loop ends, while
// it still holds the line.
void LoopEndedOnFailure(LoopKind loop, LineFailure failure);

// Ends the retrying: no further try starts, a try under way finishes its
// CONNECT and resumes nothing. True when retrying was under way. The buttons
// stay as they are: STOP, which ends it on its mouse-down, must still give
// its commit.
bool EndReconnecting();

// Once the retrying has ended: STOP, kept usable for it on a line that had
// gone, is dimmed again with the other sensor buttons while there is still
// no line.
void DimStopKeptForRetrying();

// True from the loss of the line until the loop resumes, another sensor is
// found or the retrying is ended.
bool Reconnecting();

// The check box "reconnect automatically": taken off while retrying, it ends
// the retrying.
int CC_CHECKreconnect(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);

// The length of one second of the countdown in milliseconds, 1000 unless
// tests shorten it; 0 or less sets 1000 again.
void SetReconnectSecond(int ms);
