#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace velquor {

class Dialogs;
class Session;

/// Opens the data folder's data file for the program, or the PostgreSQL database chosen by
/// `databaseUrl` (else by the environment or the folder's velquor.ini), creating it (and, with
/// `demo`, filling a new one with the sample). A refusal is explained through `dialogs`; the
/// result is then null.
std::unique_ptr<Session> openSession(const QString &dataDir, const QString &databaseUrl, bool demo,
                                     Dialogs &dialogs);

/// Warns, once per data folder on this computer, when `folder` lies on a network share (its
/// file-system type is `fileSystemType`). The folders already warned about are kept in the
/// user's settings.
void warnIfNetworkFolder(const QString &folder, const QByteArray &fileSystemType, Dialogs &dialogs);

} // namespace velquor
