#pragma once

#include <QByteArray>
#include <QString>

namespace velquor::data_folder {

/// The file-system type of the disk that holds `folder` ("ext4", "cifs", "nfs4" …).
QByteArray fileSystemType(const QString &folder);

/// True for the file systems of network shares (cifs, smb3, nfs, sshfs …). SQLite's WAL journal
/// needs every program on the data file to share one machine's memory, which a share cannot give.
bool isNetworkFileSystem(const QByteArray &type);

/// The warning for a data folder on a network share of file-system `type`.
QString networkFolderWarning(const QString &folder, const QByteArray &type);

} // namespace velquor::data_folder
