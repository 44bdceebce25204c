#pragma once

#include "core/util/result.h"

#include <QByteArray>
#include <QString>

namespace velquor::safe_file {

/// Writes `bytes` to `path` through a temporary file beside it, which replaces `path` only after
/// every byte was written, flushed to the disk and the file found at its full size. On any
/// failure (a full disk, a read-only folder) `path` is left as it was and the message names it.
Status write(const QString &path, const QByteArray &bytes);

} // namespace velquor::safe_file
