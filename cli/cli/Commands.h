#pragma once

#include <QStringList>

namespace tessaro::cli {

// Runs one command line (without the program name) and answers the exit code.
int run(const QStringList &args);

} // namespace tessaro::cli
