#pragma once

#include <QString>

namespace velquor::password {

/// Argon2id hash of the trimmed password; an empty password stays empty.
QString hash(const QString &plain);
/// True when the trimmed `typed` text is the password behind `stored` (an Argon2id hash).
bool verify(const QString &stored, const QString &typed);

} // namespace velquor::password
