#include "sim/control_server.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QLocalSocket>
#include <memory>

#include "sim/control_commands.h"

namespace sim {
namespace {

// What one client has sent that is not yet a whole line.
struct LineBuffer {
  std::string text;
  bool overlong = false;  // the current line passed the limit; skip to its end
};

}  // namespace

ControlServer::ControlServer(SimCore& core, QObject* parent) : QObject(parent), core_(core) {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  server_.setMaxPendingConnections(kMaxClients);
  connect(&server_, &QLocalServer::newConnection, this, &ControlServer::Accept);
}

ControlServer::~ControlServer() {
  server_.close();  // removes the socket file
}

bool ControlServer::Listen(const std::string& path, std::string& error) {
  // A socket left by an earlier run may go; any other kind of file stays.
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      error = path + " exists and is not a socket";
      return false;
    }
    ::unlink(path.c_str());
  }
  if (!server_.listen(QString::fromStdString(path))) {
    error = "cannot listen on " + path + ": " + server_.errorString().toStdString();
    return false;
  }
  return true;
}

void ControlServer::Accept() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    socket->setParent(this);
    if (clients_ >= kMaxClients) {
      socket->write("ERR too many control clients\n");
      socket->disconnectFromServer();
      socket->deleteLater();
      continue;
    }
    ++clients_;
    auto buffer = std::make_shared<LineBuffer>();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
      const QByteArray chunk = socket->readAll();
      for (char c : chunk) {
        if (c != '\n') {
          if (buffer->text.size() < kMaxControlLine) {
            buffer->text += c;
          } else {
            buffer->overlong = true;
          }
          continue;
        }
        std::string reply =
            buffer->overlong ? "ERR line too long" : ExecuteControl(core_, buffer->text);
        buffer->text.clear();
        buffer->overlong = false;
        // An echoed command may carry any byte; the reply stays one printable line.
        for (char& r : reply) {
          if (static_cast<unsigned char>(r) < 0x20 || static_cast<unsigned char>(r) >= 0x7F) {
            r = '?';
          }
        }
        reply += '\n';
        socket->write(reply.data(), static_cast<qint64>(reply.size()));
        // Out at once: a client that sent its command and closed its side
        // (echo CMD | socat ...) is gone before the event loop would write it.
        socket->flush();
      }
    });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
      --clients_;
      socket->deleteLater();
    });
  }
}

}  // namespace sim
