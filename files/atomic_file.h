#pragma once
// Writing a whole file so that no crash, killed process or full disk can
// leave it torn: the bytes go to a temporary file beside the target, are
// flushed to the disk, and the temporary file is then renamed over the target.

#include <string>
#include <string_view>

// 0 when the file at path holds exactly bytes. Otherwise a negative errno
// value; the file at path is then as it was and no temporary file is left.
// A path that exists but is no regular file, or cannot be opened for
// writing, fails before anything is written. An existing file keeps its
// permissions and, where allowed, its owner; a new one gets 0644 less the umask.
// A symbolic link at path stays: the file it points to is written, with the
// temporary file in that file's folder.
// Temporary files of the same target that a killed writer left in that folder
// (not changed for a minute and held by no writer) are removed first.
int WriteFileAtomically(const std::string& path, std::string_view bytes);

// Whether fileName is one of the temporary names used while writing
// targetName: "." + targetName + ".tmp-" + six letters or digits. Such a name
// can never be taken for the file itself.
bool IsAtomicTempName(std::string_view fileName, std::string_view targetName);
