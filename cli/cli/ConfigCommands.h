#pragma once

#include <QStringList>

namespace tessaro::cli {

// tessaro-cli config list | export NAME -o FILE | import FILE [--name NAME] | duplicate NAME NEW |
// rename NAME NEW | delete NAME, each with [--workspace DIR]. Exit 0 when done, 1 when refused by a
// rule (a name, an archive, a configuration that is not there or is the open one), 2 for a command
// line that is not understood or a file that cannot be read or written.
int config(const QStringList &args);

} // namespace tessaro::cli
