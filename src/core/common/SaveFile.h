#pragma once

#include "core/common/Result.h"

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

namespace tessaro {

// Writes the whole file or nothing: the bytes go to a temporary file that replaces `path` only when
// everything was written, so an interrupted save leaves the previous file intact.
WriteResult saveFileWhole(const QString &path, const QByteArray &bytes);

// The same, with `write` putting the bytes into the open temporary file (writeAll for the above);
// tests put a failing device in between.
using FileWriter = std::function<WriteResult(QIODevice &file, const QByteArray &bytes)>;
WriteResult saveFileWhole(const QString &path, const QByteArray &bytes, const FileWriter &write);

// Writes all bytes to an open device, reporting a short or failed write.
WriteResult writeAll(QIODevice &device, const QByteArray &bytes);

} // namespace tessaro
