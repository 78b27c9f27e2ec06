#include "support/test_support.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "ui/dialogs.h"

void InstallTestDefaults() {
  // A dialog nobody expected fails the test instead of waiting for a person.
  SetDialogResponder([](const DialogRequest& request) {
    ADD_FAILURE() << "unexpected dialog \"" << request.title << "\": " << request.text;
    return DialogAnswer{};
  });
}

std::string BinDir() {
  return QCoreApplication::applicationDirPath().toStdString();
}
