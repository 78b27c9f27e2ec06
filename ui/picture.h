#pragma once
// Picture controls: an image file shown in a control.

#include <string>

// Shows the image file (BMP, PNG, JPEG, ...) in the picture control, in the
// control's own size. A file that is missing or no readable image leaves the
// picture as it was: UIE_FILE_NOT_FOUND or UIE_BAD_FILE.
int DisplayImageFile(int panel, int control, const std::string& path);
// The file the picture control shows, or "" while it shows none.
int GetImageFile(int panel, int control, std::string& path);
