#pragma once
// The window's display as a record sink. Each record becomes raw, the
// window's record, and is shown as the loop it came from shows it: RUN's
// with the status line's alternating arrow, the live point on the 2D view
// and the bar graphs; the recorder's with the bar graphs. VIDEO draws a pass
// once its video signal and spectrum have come too (ShowVideoPass), the
// record of the pass among them.
//
// RUN and VIDEO bring records faster than an operator reads them, and
// drawing costs more than asking: what comes within a display period of the
// last drawing waits, and is drawn when the period is over (RUN) or with the
// next pass due (VIDEO), or at the loop's end (the status line's arrow turns
// with each drawing); raw is always the last record.
//
// The window's loops hand their records to WindowRecords(), which holds the
// window's cloud (app/window_cloud.h) and this sink from the start; the publisher and the recorder
// file join it while they take records.

#include "sensor/record_sink.h"
#include "spectrum/spectrum_buffers.h"

class DisplaySink : public RecordSink {
 public:
  void OnRecord(const RecordEvent& event) override;
  void OnLoopState(RecordLoop loop, LoopState state) override;

  // The pass of VIDEO on the open graph page, with the status line's arrow.
  void ShowVideoPass();

  // Draws what is not drawn yet (the last record, the last pass), without
  // the status line: the loop ends and writes its own.
  void DrawWaiting();

 private:
  // True when a drawing now comes at least period seconds after the last one.
  bool Due(double period);
  void DrawRecord(RecordLoop loop, bool arrow);
  void DrawPass(bool arrow);
  // The record that waits, once its display period is over.
  static void DrawLate(void* sink);

  int arrow_ = 0;
  double drawnAt_ = -1.0;
  enum class Waiting { Nothing, Record, Pass } waiting_ = Waiting::Nothing;
  RecordLoop waitingLoop_ = RecordLoop::Run;
  bool lateDrawPosted_ = false;
  // The signal and spectrum of the pass that waits, for a loop that ends on
  // a failed request part of the way through the next pass.
  VideoBuffer waitingVideo_{};
  VideoBuffer waitingSpectrum_{};
};

DisplaySink& WindowDisplay();
RecordPath& WindowRecords();
