#pragma once
// The banner at the top of the main window: background colour, logo picture,
// the firm lines of the edition, the program's name and version.

#include <string>
#include <string_view>
#include <vector>

// The banner's configuration beside the program: per edition its logo picture
// and its firm lines (name, telephone, web address).
inline constexpr const char* kBannerFile = "banner.ini";

// Shows the banner of variant 0 (plain), 1, 2 (the maker's own) or 3; any
// other variant changes nothing. The texts of an earlier banner are replaced.
void ShowLogo(int variant);

// A new text message on the main panel at (top, left), without a label, in
// the dialog font of the given point size and colours, with the build text as
// tooltip. id is not used. Returns the new control's number (negative on failure).
int ShowInfoText(int id, int bgColor, int textColor, std::string_view text, int left, int top,
                 int pointSize);

// The text messages of the banner now shown, in the order they were made.
const std::vector<int>& BannerTexts();
