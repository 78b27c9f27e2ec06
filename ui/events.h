#pragma once
// Events, callbacks and the event loop of the user-interface layer.
//
// Every callback has one form: (panel, control, event, callback data, event
// data 1, event data 2) and returns 0. Panel events carry control 0. Callbacks
// are bound by the name the user-interface file gives each control (property
// "callback"), through the table the program registers with RegisterCallbacks.

#include <initializer_list>
#include <string_view>
#include <utility>

enum : int {
  EVENT_NONE = 0,
  EVENT_COMMIT = 1,
  EVENT_VAL_CHANGED = 2,
  EVENT_LEFT_CLICK = 3,
  EVENT_RIGHT_CLICK = 5,
  EVENT_RIGHT_DOUBLE_CLICK = 6,
  EVENT_LOST_FOCUS = 9,
  EVENT_CLOSE = 11,
  EVENT_ACTIVE_TAB_CHANGE = 31,
  // A click on a table's row label (event data: row, 0) or column label (0, column).
  EVENT_TABLE_ROW_COL_LABEL_CLICK = 35,
};

using UiCallback = int (*)(int panel, int control, int event, void* callbackData, int eventData1,
                           int eventData2);

// Adds name -> function bindings; a later binding of the same name replaces the earlier one.
void RegisterCallbacks(std::initializer_list<std::pair<std::string_view, UiCallback>> table);
// The function bound to a callback name, or nullptr.
UiCallback FindCallback(std::string_view name);

// The callback for controls whose callback name is not in the table, or that
// carry a help text and no callback: so every control answers at least with
// its help. nullptr (the default) delivers nothing to them.
void SetFallbackCallback(UiCallback callback);

// The one path every event takes to the program: what a click, a key or a
// tab change on a real window produces, and what tests use to play the
// operator. Calls the callback named by the control (control 0: the panel).
// Returns the callback's result, or 0 when the control has no callback.
int DeliverEvent(int panel, int control, int event, int eventData1 = 0, int eventData2 = 0);

// Runs the user-interface event loop until QuitUserInterface is called.
// Returns the code given to QuitUserInterface.
int RunUserInterface();
void QuitUserInterface(int code);

// Runs the pending events; when none are pending it waits for the next one
// (input, timer, socket or serial data) for at most about a millisecond, so a
// loop around it costs almost no processor time and still reacts at once.
void ProcessSystemEvents();

// Runs the pending events; when none are pending it sleeps until the next one
// arrives (input, timer, socket or serial data) or the given seconds have
// passed. For a wait with a deadline of its own, such as an exchange waiting
// for its reply: it wakes when there is something to look at, not on a tick.
void WaitForSystemEvents(double seconds);

// Runs the pending events and returns without waiting: for a loop that waits
// elsewhere in each pass (the video loop waits in its exchanges), where an idle
// millisecond per pass would cost a large share of its speed.
void ProcessPendingEvents();

// A file descriptor whose readability should wake ProcessSystemEvents and
// WaitForSystemEvents (the serial port). The handler runs inside event
// processing when data is there.
void RegisterWakeFd(int fd);
void UnregisterWakeFd(int fd);

// Runs fn(data) at the next pass of event processing (the event loop or
// ProcessSystemEvents), after the callback that posts it has returned.
using DeferredCallback = void (*)(void* data);
void PostDeferredCall(DeferredCallback fn, void* data);
// The same, once at least ms milliseconds have passed.
void PostDelayedCall(DeferredCallback fn, void* data, int ms);

void SetWaitCursor(int on);

// From now on a request to end the program from outside (SIGTERM, SIGINT,
// SIGHUP) reaches the panel as a close event, as if the operator had closed
// the window, so the program ends in its orderly way. Dialogs open then
// count as cancelled and are closed first; later ones return cancelled at
// once. Panel 0: nothing to close yet; a request that came meanwhile reaches
// the panel named later.
void DeliverCloseOnTermination(int panel);

// True once the program was asked from outside to end.
bool TerminationRequested();
