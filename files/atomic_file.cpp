#include "files/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

#include "common/unique_fd.h"

namespace {

constexpr std::string_view kTempMarker = ".tmp-";
constexpr std::size_t kTempSuffixLength = 6;
constexpr std::string_view kTempSuffixChars =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// A temporary file of the same target counts as left over by a writer that
// was killed only when no writer holds its lock and it has not changed for
// this long: the lock is taken a moment after the file is made.
constexpr std::time_t kLeftoverAge = 60;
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
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, kTempSuffixChars.size() - 1);
  std::string suffix;
  for (std::size_t i = 0; i < kTempSuffixLength; ++i) {
    suffix += kTempSuffixChars[pick(random)];
  }
  return suffix;
}

// Creates a new temporary file beside the target; O_EXCL guarantees that no
// existing file is ever opened by mistake. The file is locked while it is
// ours, so that a writer of the same target elsewhere leaves it alone.
UniqueFd CreateTempFile(const PathParts& parts, std::string* tempPath, int* error) {
  const std::string prefix =
      parts.directory + "/." + parts.name.substr(0, kTempNameKeep) + std::string(kTempMarker);
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    *tempPath = prefix + TempSuffix();
    UniqueFd fd(
        ::open(tempPath->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644));
    if (fd.valid()) {
      // Where the file system has no locks, the age alone protects it.
      (void)::flock(fd.get(), LOCK_EX | LOCK_NB);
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

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// Removes what writers of this same target that were killed (between making
// their temporary file and renaming it) left in its folder: files of exactly
// the temporary names of this target, regular, unchanged for a while and
// locked by no one. Another program's files, other targets' temporary files
// and one a writer is still filling stay. A target name that is cut short in
// its temporary names cleans up nothing: those names may be another target's.
// Best effort: what cannot be looked at or removed stays.
void RemoveLeftovers(const PathParts& parts) {
  if (parts.name.size() > kTempNameKeep) {
    return;
  }
  const int saved = errno;
  const int dirFd = ::open(parts.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const std::unique_ptr<DIR, DirCloser> dir(dirFd < 0 ? nullptr : ::fdopendir(dirFd));
  if (dirFd >= 0 && !dir) {
    ::close(dirFd);
  }
  const std::time_t now = std::time(nullptr);
  while (dir) {
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) {
      break;
    }
    if (!IsAtomicTempName(entry->d_name, parts.name)) {
      continue;
    }
    const UniqueFd fd(
        ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        now - info.st_mtime < kLeftoverAge || ::flock(fd.get(), LOCK_SH | LOCK_NB) != 0) {
      continue;
    }
    (void)::unlinkat(dirFd, entry->d_name, 0);
  }
  errno = saved;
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

  RemoveLeftovers(parts);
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
  if (::fsync(fd.get()) != 0) {
    return ErrnoResult();
  }
  // Still open, and so still locked, until it has the target's name. The
  // bytes are on the disk: closing it can report nothing more.
  if (::rename(tempPath.c_str(), path.c_str()) != 0) {
    return ErrnoResult();
  }
  guard.Release();
  (void)fd.close();
  SyncDirectory(parts.directory);
  return 0;
}

bool IsAtomicTempName(std::string_view fileName, std::string_view targetName) {
  const std::string prefix =
      "." + std::string(targetName.substr(0, kTempNameKeep)) + std::string(kTempMarker);
  return fileName.size() == prefix.size() + kTempSuffixLength && fileName.starts_with(prefix) &&
         fileName.substr(prefix.size()).find_first_not_of(kTempSuffixChars) ==
             std::string_view::npos;
}
