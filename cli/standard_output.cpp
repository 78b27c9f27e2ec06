/*
 * Repeats write until the whole text is out, because one call may accept only the first part of
 * it.
 */
#include "cli/standard_output.h"

#include <unistd.h>

#include <cerrno>

int WriteOutput(std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}
