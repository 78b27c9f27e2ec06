/*
 * Decides from environment variables whether a display can be used, and holds the QApplication
 * together with the argument storage it refers to.
 */
#include "ui/application.h"

#include <QApplication>
#include <array>
#include <cstdlib>
#include <string>

bool UserInterfaceAvailable() {
  return std::getenv("QT_QPA_PLATFORM") != nullptr || std::getenv("DISPLAY") != nullptr ||
         std::getenv("WAYLAND_DISPLAY") != nullptr;
}

struct UserInterfaceSession::State {
  explicit State(const char* programName) : name(programName), argv{name.data(), nullptr} {}
  // QApplication keeps argc and argv for its whole life.
  std::string name;
  // Members initialise in declaration order: argv points into name, and app takes argc by
  // reference, so app stays last.
  std::array<char*, 2> argv;
  int argc = 1;
  QApplication app{argc, argv.data()};
};

UserInterfaceSession::UserInterfaceSession(const char* programName)
    : state_(std::make_unique<State>(programName)) {}

UserInterfaceSession::~UserInterfaceSession() = default;
