/*
 * Puts a recorded capture in the sensor's place on the line and keeps the operator from giving
 * orders that need a real sensor. StartWindowReplay reads the capture, builds the transport that
 * plays it and hands that to the line; EndWindowReplay takes it back. The transport pointer is the
 * shared state: the guards and the status prefix ask it at each call, so the guards can stay
 * registered whether or not a replay plays.
 */
#include "app/window_replay.h"

#include <filesystem>
#include <memory>

#include "app/connection_tab.h"
#include "app/identification.h"
#include "app/main_window.h"
#include "app/run_loop.h"
#include "app/status_line.h"
#include "app/teach_table_editor.h"
#include "app/transfer.h"
#include "files/capture_file.h"
#include "link/exchange.h"
#include "link/replay_transport.h"
#include "link/transport.h"
#include "ui/events.h"
#include "ui/uir_ids.h"
#include "ui/userint.h"

namespace {

// Owned here, while the line gets only the raw pointer. It stays set after the recording has
// played to its end, so the guards hold until EndWindowReplay.
std::unique_ptr<ReplayTransport> replay;
std::string replayFile;

// Named arrays, because a string literal cannot be a template argument of Guarded.
constexpr char kSend[] = "SEND";
constexpr char kTeach[] = "TEACH";
constexpr char kReset[] = "RESET";
constexpr char kBaudRate[] = "CHANGE BAUDRATE";
constexpr char kConnect[] = "CONNECT";

void TellRefused(std::string_view what) {
  const bool leaves = what == kConnect;
  const std::string text = std::string(what) + " refused: the window plays a recording" +
                           (leaves ? "; start it without --replay to connect to a sensor"
                                   : ", and " + std::string(what) + " would change the sensor");
  ShowStatusLine(text);
  AppendConnLog(text);
}

// The control's own callback, but for the click and the commit during a
// replay, which only say why nothing happens.
template <UiCallback Original, const char* What>
int Guarded(int panel, int control, int event, void* data, int eventData1, int eventData2) {
  // The left click is swallowed silently and only the commit reports, so the refusal is told once.
  // Other events, such as a right click, still reach the control's own callback.
  if (WindowReplaying() && (event == EVENT_LEFT_CLICK || event == EVENT_COMMIT)) {
    if (event == EVENT_COMMIT) TellRefused(What);
    return 0;
  }
  return Original(panel, control, event, data, eventData1, eventData2);
}

}  // namespace

void RegisterReplayGuards() {
  RegisterCallbacks({
      {"CC_BTNSend", Guarded<CC_BTNSend, kSend>},
      {"CC_ButtonTeach", Guarded<CC_ButtonTeach, kTeach>},
      {"CC_ButtonReset", Guarded<CC_ButtonReset, kReset>},
      {"CC_CBTNChangeBaudRate", Guarded<CC_CBTNChangeBaudRate, kBaudRate>},
      {"CC_CBTNTryToConnect", Guarded<CC_CBTNTryToConnect, kConnect>},
  });
}

bool StartWindowReplay(const std::string& file, double speed, std::string& error) {
  const CaptureContents capture = ReadCapture(file);
  // Both failures return before the line is touched.
  if (!capture.readable || capture.frames.empty()) {
    error = "the recording \"" + file +
            "\" cannot be played: " + (capture.readable ? "it holds no frames" : capture.error);
    return false;
  }
  ReplayOptions options;
  options.speed = speed;
  // A capture of a "tcp" line gets half a second more than TIMEOUT for a reply.
  options.replyLimit = capture.header.lineKind == "tcp" ? TIMEOUT + 0.5 : TIMEOUT;
  options.cut = capture.cut;
  options.startWallMicroseconds = capture.header.startMicroseconds;
  options.name = "recording " + file;
  replay = std::make_unique<ReplayTransport>(capture.frames, options);
  replayFile = file;
  SetLineTransport(replay.get());
  return true;
}

void EndWindowReplay() {
  if (replay == nullptr) return;
  // The line must let go of the transport before reset destroys it, or it would keep a dangling
  // pointer.
  SetLineTransport(nullptr);
  replay.reset();
  replayFile.clear();
}

bool WindowReplaying() {
  return replay != nullptr;
}

const char* ReplayStatusPrefix() {
  return replay != nullptr && replay->Ended() ? kReplayEndedPrefix : kReplayStatusPrefix;
}

std::string ReplayWindowTitle(const std::string& title) {
  // Only the file name is shown: "/data/run.pcapng" gives "... - REPLAY of run.pcapng (no
  // sensor)".
  return title + " - REPLAY of " + std::filesystem::path(replayFile).filename().string() +
         " (no sensor)";
}

int IdentifyRecordedSensor() {
  AppendConnLog("Playing the recording " + replayFile +
                ": no sensor; what would change the sensor is refused");
  const int identified = InitDataExchange();
  if (identified == 1) {
    SetActiveTabPage(pPA, PANEL_TABmain, TABMAIN_PAGE_PARA1);
    SetActiveTabPage(pPA, PANEL_TABgraph, TABGRAPH_PAGE_VISP);
    return 1;
  }
  SetActiveTabPage(pPA, PANEL_TABmain, TABMAIN_PAGE_CONN);
  return 0;
}
