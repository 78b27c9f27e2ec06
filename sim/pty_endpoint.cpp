/*
 * Opens a pseudo-terminal, runs one Session on its master side and, if asked, publishes the
 * slave's path under a symlink. Open prepares the descriptors, then the link, then the Session
 * with its Io callbacks, and last the two notifiers; session() is null until then. Client bytes go
 * from ReadMaster to Session::Receive, and answers come back through io.write. After a short write
 * the session calls want_writable, and the write notifier then calls Session::Writable once.
 */
#include "sim/pty_endpoint.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace sim {
namespace {

std::string Errno(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// The link may replace an older symlink, never a file or directory someone else made.
bool MakeLink(const std::string& link, const std::string& target, std::string& error) {
  struct stat st {};
  // lstat looks at the link itself, so a link whose target is gone is found and replaced too; stat
  // would report it as missing and symlink would then fail.
  if (::lstat(link.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) {
      error = link + " exists and is not a symbolic link";
      return false;
    }
    if (::unlink(link.c_str()) != 0) {
      error = Errno("cannot replace " + link);
      return false;
    }
  }
  if (::symlink(target.c_str(), link.c_str()) != 0) {
    error = Errno("cannot create " + link);
    return false;
  }
  return true;
}

}  // namespace

PtyEndpoint::PtyEndpoint(SimCore& core, SessionOptions options, QObject* parent)
    : QObject(parent), core_(core), options_(options) {}

PtyEndpoint::~PtyEndpoint() {
  if (!link_.empty()) {
    std::array<char, PATH_MAX> target{};
    const ssize_t n = ::readlink(link_.c_str(), target.data(), target.size() - 1);
    // readlink adds no terminating zero, so the length comes from n. A link that meanwhile points
    // to another terminal is left alone.
    if (n > 0 && std::string(target.data(), static_cast<std::size_t>(n)) == path_) {
      ::unlink(link_.c_str());
    }
  }
}

bool PtyEndpoint::Open(const std::string& link, std::string& error) {
  // Non-blocking, so an empty line ends the loop in ReadMaster and a full one gives a short write
  // instead of stalling the event loop.
  master_.reset(::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!master_.valid()) {
    error = Errno("posix_openpt");
    return false;
  }
  if (::grantpt(master_.get()) != 0 || ::unlockpt(master_.get()) != 0) {
    error = Errno("grantpt/unlockpt");
    return false;
  }
  std::array<char, 128> name{};
  if (::ptsname_r(master_.get(), name.data(), name.size()) != 0) {
    error = Errno("ptsname");
    return false;
  }
  path_ = name.data();
  slave_.reset(::open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!slave_.valid()) {
    error = Errno("open " + path_);
    return false;
  }
  termios tio{};
  if (::tcgetattr(slave_.get(), &tio) != 0) {
    error = Errno("tcgetattr");
    return false;
  }
  ::cfmakeraw(&tio);
  ::cfsetispeed(&tio, B115200);
  ::cfsetospeed(&tio, B115200);
  if (::tcsetattr(slave_.get(), TCSANOW, &tio) != 0) {
    error = Errno("tcsetattr");
    return false;
  }
  if (!link.empty()) {
    if (!MakeLink(link, path_, error)) {
      return false;
    }
    // Set only once the link exists, so the destructor has nothing to remove when MakeLink refused
    // the name.
    link_ = link;
  }

  Session::Io io;
  io.write = [this](std::span<const std::uint8_t> bytes) -> std::size_t {
    const ssize_t n = ::write(master_.get(), bytes.data(), bytes.size());
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  };
  io.backlog = [this] {
    int unread = 0;
    // Asked of the slave: these are the bytes written to the master that no client has read yet.
    return ::ioctl(slave_.get(), FIONREAD, &unread) == 0 ? static_cast<std::size_t>(unread) : 0;
  };
  io.want_writable = [this] { write_notifier_->setEnabled(true); };
  io.hang_up = [] { return false; };  // a serial line cannot be hung up by the sensor
  session_ = new Session(core_, options_, std::move(io), this);

  read_notifier_ = std::make_unique<QSocketNotifier>(master_.get(), QSocketNotifier::Read);
  connect(read_notifier_.get(), &QSocketNotifier::activated, this, &PtyEndpoint::ReadMaster);
  write_notifier_ = std::make_unique<QSocketNotifier>(master_.get(), QSocketNotifier::Write);
  // A line with room would fire this notifier again and again, so it stays off until a write falls
  // short.
  write_notifier_->setEnabled(false);
  connect(write_notifier_.get(), &QSocketNotifier::activated, this, [this] {
    // Must come before Writable(), which may switch the notifier on again through want_writable;
    // the other way round that wish would be lost and the output would stall.
    write_notifier_->setEnabled(false);
    session_->Writable();
  });
  return true;
}

void PtyEndpoint::ReadMaster() {
  std::array<std::uint8_t, 4096> buf{};
  // A bounded number of reads per wake-up keeps the control channel responsive.
  for (int i = 0; i < 16; ++i) {
    const ssize_t n = ::read(master_.get(), buf.data(), buf.size());
    if (n <= 0) {
      return;
    }
    session_->Receive(std::span(buf).first(static_cast<std::size_t>(n)));
  }
}

}  // namespace sim
