#pragma once
// The window's display as a record sink. Each record becomes raw, the
// window's record, and is shown as the loop it came from shows it: RUN's
// with the status line's alternating arrow, the live point on the 2D view
// and the bar graphs; the recorder's with the bar graphs. VIDEO draws a pass
// once its video signal and spectrum have come too (ShowVideoPass), the
// record of the pass among them.
//
// The window's loops hand their records to WindowRecords(), which holds this
// sink from the start; the publisher and the recorder file join it while
// they take records.

#include "sensor/record_sink.h"

class DisplaySink : public RecordSink {
 public:
  void OnRecord(const RecordEvent& event) override;
  void OnLoopState(RecordLoop loop, LoopState state) override;

  // The pass of VIDEO on the open graph page, with the status line's arrow.
  void ShowVideoPass();

 private:
  int arrow_ = 0;
};

DisplaySink& WindowDisplay();
RecordPath& WindowRecords();
