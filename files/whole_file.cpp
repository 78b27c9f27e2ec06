#include "files/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/unique_fd.h"

namespace {

int ErrnoResult() {
  return errno > 0 ? -errno : -EIO;
}

}  // namespace

int ReadWholeFile(const std::string& path, std::string* bytes) {
  // Non-blocking, so that a FIFO of that name cannot hold the program at the open.
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.valid()) {
    return ErrnoResult();
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    return ErrnoResult();
  }
  // Only a regular file is read: a device or a pipe may never end.
  if (!S_ISREG(info.st_mode)) {
    return S_ISDIR(info.st_mode) ? -EISDIR : -EINVAL;
  }
  if (info.st_size > 0) {
    bytes->reserve(static_cast<std::size_t>(info.st_size));
  }
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return ErrnoResult();
    }
    if (got == 0) {
      return 0;
    }
    bytes->append(chunk, static_cast<std::size_t>(got));
  }
}
