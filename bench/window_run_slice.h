#pragma once
// What the benchmarks that drive the window's RUN measure with: one slice of
// RUN as the operator runs it, and the pause that lets the window settle
// between slices.

#include <QTimer>

#include "loop_measures.h"
#include "ui/events.h"
#include "ui/panel_handles.h"
#include "ui/uir_ids.h"
#include "ui/utility.h"

// RUN clicked, STOP's mouse-down after `seconds`: the loop's wall time, the
// program's processor time and the records whose reply came whole over TCP
// are added to the tally.
inline void RunSlice(Tally& tally, double seconds) {
  QTimer::singleShot(static_cast<int>(seconds * 1000),
                     [] { DeliverEvent(pPA, PANEL_BTNStop, EVENT_LEFT_CLICK); });
  tcpRecords = 0;
  const double cpu0 = CpuSeconds();
  const double start = Timer();
  DeliverEvent(pPA, PANEL_BTNRun, EVENT_LEFT_CLICK);
  DeliverEvent(pPA, PANEL_BTNRun, EVENT_COMMIT);
  tally.seconds += Timer() - start;
  tally.cpu += CpuSeconds() - cpu0;
  tally.records += static_cast<double>(tcpRecords);
}

// A tenth of a second of the window's events, so that what one slice left
// behind (repaints, the line's last bytes) is not counted against the next.
inline void Settle() {
  const double until = Timer() + 0.1;
  while (Timer() < until) ProcessSystemEvents();
}
