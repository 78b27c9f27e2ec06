#pragma once
// The sensor's serial line: the master side of a pseudo-terminal in raw mode.
// The simulator keeps the slave side open itself, so the line keeps its raw
// settings and stays readable while no client has it open.

#include <QObject>
#include <QSocketNotifier>
#include <memory>
#include <string>

#include "common/unique_fd.h"
#include "sim/session.h"

namespace sim {

class PtyEndpoint : public QObject {
  Q_OBJECT

 public:
  PtyEndpoint(SimCore& core, SessionOptions options, QObject* parent = nullptr);
  ~PtyEndpoint() override;

  // Opens the terminal; with a link path, also makes that symlink point to it.
  bool Open(const std::string& link, std::string& error);
  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] Session* session() const { return session_; }

 private:
  void ReadMaster();

  SimCore& core_;
  SessionOptions options_;
  UniqueFd master_;
  UniqueFd slave_;
  std::string path_;
  std::string link_;
  std::unique_ptr<QSocketNotifier> read_notifier_;
  std::unique_ptr<QSocketNotifier> write_notifier_;
  Session* session_ = nullptr;
};

}  // namespace sim
