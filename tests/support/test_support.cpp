#include "support/test_support.h"

#include <QCoreApplication>

void InstallTestDefaults() {}

std::string BinDir() { return QCoreApplication::applicationDirPath().toStdString(); }
