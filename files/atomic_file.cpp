#include "files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <vector>

#include "common/unique_fd.h"

namespace {

constexpr std::string_view kTempMarker = ".tmp-";
constexpr std::size_t kTempSuffixLength = 6;
// Keeps the temporary name within the usual 255-byte limit of a file name.
constexpr std::size_t kTempNameKeep = 200;
constexpr int kCreateAttempts = 100;
// As many links as the system itself follows before it gives up (ELOOP).
constexpr int kMaxLinkHops = 40;

int ErrnoResult() {
  return errno > 0 ? -errno : -EIO;
}

struct PathParts {
  std::string directory;
  std::string name;
};

bool SplitPath(const std::string& path, PathParts* parts) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    parts->directory = ".";
    parts->name = path;
  } else {
    parts->directory = slash == 0 ? "/" : path.substr(0, slash);
    parts->name = path.substr(slash + 1);
  }
  return !parts->name.empty() && parts->name != "." && parts->name != "..";
}

std::string TempSuffix() {
  static constexpr std::string_view kChars =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, kChars.size() - 1);
  std::string suffix;
  for (std::size_t i = 0; i < kTempSuffixLength; ++i) {
    suffix += kChars[pick(random)];
  }
  return suffix;
}

// Creates a new temporary file beside the target; O_EXCL guarantees that no
// existing file is ever opened by mistake.
UniqueFd CreateTempFile(const PathParts& parts, std::string* tempPath, int* error) {
  const std::string prefix =
      parts.directory + "/." + parts.name.substr(0, kTempNameKeep) + std::string(kTempMarker);
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    *tempPath = prefix + TempSuffix();
    UniqueFd fd(
        ::open(tempPath->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644));
    if (fd.valid()) {
      return fd;
    }
    if (errno != EEXIST) {
      break;
    }
  }
  *error = ErrnoResult();
  return UniqueFd();
}

// Removes the temporary file unless it has taken the target's name.
class TempFileGuard {
 public:
  explicit TempFileGuard(std::string path) : path_(std::move(path)) {}
  TempFileGuard(const TempFileGuard&) = delete;
  TempFileGuard& operator=(const TempFileGuard&) = delete;
  ~TempFileGuard() {
    if (!path_.empty()) {
      const int saved = errno;
      ::unlink(path_.c_str());
      errno = saved;
    }
  }
  void Release() { path_.clear(); }

 private:
  std::string path_;
};

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return ErrnoResult();
    }
    if (written == 0) {
      return -EIO;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// Best effort: a file owned by someone else stays theirs where the system
// allows it; the mode is set last, as a change of owner may clear bits of it.
void TakeOverOwnerAndMode(int fd, const struct stat& old) {
  if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
    (void)!::fchown(fd, old.st_uid, old.st_gid);
  }
  (void)!::fchmod(fd, old.st_mode & 07777);
}

// Makes the rename itself durable. The file is complete and in place either
// way, so a directory that refuses to be synced is not a failure.
void SyncDirectory(const std::string& directory) {
  const UniqueFd fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) {
    (void)!::fsync(fd.get());
  }
}

// Where a write to path lands: path itself, or the file a symbolic link (or
// a chain of them) points to, so that the link stays a link. A link to a file
// that does not exist yet lands where that file would be.
int FollowLinks(const std::string& path, std::string* target) {
  std::string current = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      *target = current;
      return 0;
    }
    std::vector<char> buffer(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
    const ssize_t length = ::readlink(current.c_str(), buffer.data(), buffer.size());
    if (length < 0) {
      return ErrnoResult();
    }
    if (static_cast<std::size_t>(length) >= buffer.size()) {
      return -ENAMETOOLONG;  // the link changed while it was read
    }
    const std::string link(buffer.data(), static_cast<std::size_t>(length));
    const std::size_t slash = current.rfind('/');
    if (link.starts_with('/') || slash == std::string::npos) {
      current = link;
    } else {
      current = current.substr(0, slash + 1) + link;
    }
  }
  return -ELOOP;
}

}  // namespace

int WriteFileAtomically(const std::string& linkOrPath, std::string_view bytes) {
  std::string path;
  if (const int result = FollowLinks(linkOrPath, &path); result < 0) {
    return result;
  }
  PathParts parts;
  if (!SplitPath(path, &parts)) {
    return -EINVAL;
  }
  struct stat old {};
  const bool exists = ::stat(path.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) {
    return ErrnoResult();
  }
  if (exists) {
    if (S_ISDIR(old.st_mode)) {
      return -EISDIR;
    }
    if (!S_ISREG(old.st_mode)) {
      return -EINVAL;
    }
    // A file we may not write to is not replaced behind its back either.
    const UniqueFd probe(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!probe.valid()) {
      return ErrnoResult();
    }
  }

  std::string tempPath;
  int error = 0;
  UniqueFd fd = CreateTempFile(parts, &tempPath, &error);
  if (!fd.valid()) {
    return error;
  }
  TempFileGuard guard(tempPath);
  if (exists) {
    TakeOverOwnerAndMode(fd.get(), old);
  }
  if (const int result = WriteAll(fd.get(), bytes); result < 0) {
    return result;
  }
  if (::fsync(fd.get()) != 0 || fd.close() != 0) {
    return ErrnoResult();
  }
  if (::rename(tempPath.c_str(), path.c_str()) != 0) {
    return ErrnoResult();
  }
  guard.Release();
  SyncDirectory(parts.directory);
  return 0;
}

bool IsAtomicTempName(std::string_view fileName, std::string_view targetName) {
  const std::string prefix =
      "." + std::string(targetName.substr(0, kTempNameKeep)) + std::string(kTempMarker);
  return fileName.size() == prefix.size() + kTempSuffixLength && fileName.starts_with(prefix);
}
