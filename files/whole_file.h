#pragma once
// A whole regular file read into memory, for the readers of the program's own
// files (INI files, the recorder file).

#include <string>

// Appends the bytes of the regular file at path to bytes. 0, or a negative
// errno value; a device, a pipe or a folder is refused (-EINVAL, -EISDIR)
// rather than read, since it may never end.
int ReadWholeFile(const std::string& path, std::string* bytes);
