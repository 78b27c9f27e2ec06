#pragma once
// The status line of the main window and the connection log of the
// connection page: where operations report their outcome.

#include <string_view>

// Shows a text on the status line.
void ShowStatusLine(std::string_view text);
// Appends a text followed by a newline to the connection log.
void AppendConnLog(std::string_view text);
// Both: the text on the status line and as a line of the connection log.
void ReportConnection(std::string_view text);

// A line that says why the text just shown came about (the line and the
// cause). It follows the next line the log gets, or, when none comes, is
// added at the next event processing.
void AppendConnLogDetail(std::string_view line);
