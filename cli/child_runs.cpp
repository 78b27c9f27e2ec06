#include "cli/child_runs.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/unique_fd.h"

extern char** environ;

namespace {

struct Running {
  std::size_t index = 0;
  pid_t pid = -1;
  UniqueFd out;
  UniqueFd err;
};

// Reads what is there; false once the pipe is at its end.
bool Drain(UniqueFd& fd, std::string& into) {
  std::array<char, 4096> buffer{};
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
    if (n > 0) {
      const std::size_t room = kChildOutputLimit - std::min(into.size(), kChildOutputLimit);
      into.append(buffer.data(), std::min(static_cast<std::size_t>(n), room));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return true;
    fd.reset();
    return false;
  }
}

bool Start(const ChildRun& run, std::size_t index, Running& child, ChildEnd& end) {
  int outPipe[2];
  int errPipe[2];
  if (::pipe2(outPipe, O_CLOEXEC) != 0) {
    end.startFailure = std::strerror(errno);
    return false;
  }
  UniqueFd outRead(outPipe[0]), outWrite(outPipe[1]);
  if (::pipe2(errPipe, O_CLOEXEC) != 0) {
    end.startFailure = std::strerror(errno);
    return false;
  }
  UniqueFd errRead(errPipe[0]), errWrite(errPipe[1]);
  std::vector<char*> argv;
  for (const std::string& arg : run.argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // Made before the fork: the child may only call what is safe there.
  const std::string failed = std::string(kChildStartFailure) + run.argv.front() + "\n";
  // A plain fork: the new program loads in the child, while this one starts
  // the next (a spawn would wait here for each one to load).
  const pid_t pid = ::fork();
  if (pid < 0) {
    end.startFailure = std::strerror(errno);
    return false;
  }
  if (pid == 0) {
    ::dup2(outWrite.get(), STDOUT_FILENO);
    ::dup2(errWrite.get(), STDERR_FILENO);
    const int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0) ::dup2(null, STDIN_FILENO);
    ::execve(argv[0], argv.data(), environ);
    [[maybe_unused]] const auto told = ::write(STDERR_FILENO, failed.data(), failed.size());
    ::_exit(kChildNotStarted);
  }
  ::fcntl(outRead.get(), F_SETFL, O_NONBLOCK);
  ::fcntl(errRead.get(), F_SETFL, O_NONBLOCK);
  child.index = index;
  child.pid = pid;
  child.out = std::move(outRead);
  child.err = std::move(errRead);
  return true;
}

void Reap(Running& child, ChildEnd& end) {
  int status = 0;
  while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) {
    end.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    end.signal = WTERMSIG(status);
  }
}

}  // namespace

namespace {

bool Readable(int fd) {
  if (fd < 0) return false;
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

}  // namespace

std::vector<ChildEnd> RunChildren(const std::vector<ChildRun>& runs, unsigned atATime, int stopFd) {
  std::vector<ChildEnd> ends(runs.size());
  std::vector<Running> running;
  std::size_t next = 0;
  bool stopping = false;
  const unsigned most = atATime == 0 ? 1 : atATime;
  while (true) {
    if (!stopping && Readable(stopFd)) {
      stopping = true;
      for (const Running& child : running) ::kill(child.pid, SIGTERM);
    }
    while (!stopping && next < runs.size() && running.size() < most) {
      Running child;
      if (Start(runs[next], next, child, ends[next])) running.push_back(std::move(child));
      ++next;
    }
    if (running.empty()) break;
    // Each child's two pipes, and the termination descriptor.
    std::vector<pollfd> fds;
    for (const Running& child : running) {
      fds.push_back({child.out.valid() ? child.out.get() : -1, POLLIN, 0});
      fds.push_back({child.err.valid() ? child.err.get() : -1, POLLIN, 0});
    }
    fds.push_back({stopping ? -1 : stopFd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
    for (std::size_t i = 0; i < running.size();) {
      Running& child = running[i];
      ChildEnd& end = ends[child.index];
      if (child.out.valid() && fds[2 * i].revents != 0) Drain(child.out, end.out);
      if (child.err.valid() && fds[2 * i + 1].revents != 0) Drain(child.err, end.err);
      // Both pipes at their end: the child has ended, or closed them to go on
      // alone, and is waited for.
      if (!child.out.valid() && !child.err.valid()) {
        Reap(child, end);
        running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        fds.erase(fds.begin() + static_cast<std::ptrdiff_t>(2 * i),
                  fds.begin() + static_cast<std::ptrdiff_t>(2 * i + 2));
        continue;
      }
      ++i;
    }
  }
  return ends;
}

std::string OwnExecutable() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.string();
}
