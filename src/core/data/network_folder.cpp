/*
 * Detects whether a data folder sits on a network share and words the warning for that case.
 * Callers get the type from fileSystemType, which asks QStorageInfo, and pass it to the other two
 * functions.
 */
#include "core/data/network_folder.h"

#include <QStorageInfo>

namespace velquor::data_folder {

QByteArray fileSystemType(const QString &folder)
{
    return QStorageInfo(folder).fileSystemType();
}

bool isNetworkFileSystem(const QByteArray &type)
{
    static const QByteArrayList network = {
        "cifs",        "smb3",       "smbfs", "smb2",        "nfs",       "nfs4",           "afs",
        "ncpfs",       "9p",         "ceph",  "glusterfs",   "lustre",    "coda",           "davfs",
        "fuse.davfs2", "fuse.sshfs", "sshfs", "fuse.rclone", "fuse.s3fs", "fuse.glusterfs", "fuse.cephfs"};
    // Lowercased before matching, so "CIFS" and "cifs" both count; an empty or unknown type never
    // matches.
    return network.contains(type.toLower());
}

QString networkFolderWarning(const QString &folder, const QByteArray &type)
{
    return QStringLiteral("数据文件夹“%1”在网络盘上（文件系统 %2）。\n\n"
                          "一个数据文件只能由一台电脑使用：数据文件的日志要求使用它的程序都在同一台电脑上，"
                          "放在网络盘上时，几台电脑可能发出重复的打印单号，数据文件也可能损坏。\n\n"
                          "请把数据文件夹放在本机磁盘上。")
        .arg(folder, QString::fromLatin1(type));
}

} // namespace velquor::data_folder
