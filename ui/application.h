#pragma once
// The user-interface platform for the life of the program: it must exist
// before the first panel is loaded and outlive the last one.

#include <memory>

// True when there is a display to show windows on (or a platform that needs
// none has been chosen); without one the platform could not start.
bool UserInterfaceAvailable();

class UserInterfaceSession {
 public:
  // programName: how the window system names the program.
  explicit UserInterfaceSession(const char* programName);
  ~UserInterfaceSession();
  UserInterfaceSession(const UserInterfaceSession&) = delete;
  UserInterfaceSession& operator=(const UserInterfaceSession&) = delete;

 private:
  struct State;
  std::unique_ptr<State> state_;
};
