#pragma once

#include "core/util/result.h"

#include <QString>

namespace velquor::password {

/// Argon2id hash of the trimmed password; an empty password stays empty. Fails (never an empty
/// hash) when the hash cannot be made, e.g. when its 64 MiB of memory cannot be had.
Result<QString> hash(const QString &plain);
/// True when the trimmed `typed` text is the password behind `stored` (an Argon2id hash).
bool verify(const QString &stored, const QString &typed);

} // namespace velquor::password
