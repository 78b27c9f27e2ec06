#pragma once
// The data recorder's page: hidden at start-up, shown and hidden again by
// the operator (the --recorder option, the keys below).

#include <string_view>

// The keys that show and hide the page.
inline constexpr std::string_view kRecorderPageKeys = "Ctrl+R";

void ShowRecorderPage(bool shown);
bool RecorderPageShown();

// Binds kRecorderPageKeys on the main window.
void AddRecorderPageShortcut();
