/*
 * Defines the backup and restore commands. backup opens a session, picks the target folder (the
 * dated backup folder unless --to is given), writes the copy and prints its full path. restore
 * replaces the data with a backup file. When a server database is chosen it goes through a
 * session. Otherwise it replaces the data file directly and then opens a session, so the file is
 * upgraded at once. Either way it prints where the replaced data was kept.
 */
#include "cli/backup_command.h"

#include "core/data/data_folder.h"
#include "core/data/server_address.h"
#include "core/maintenance/backup.h"
#include "core/maintenance/restore.h"
#include "core/session/session.h"

#include <QDir>

namespace velquor::cli {

Command backupCommand()
{
    Command c;
    c.name = QStringLiteral("backup");
    c.usage = QStringLiteral("backup [--to FOLDER]");
    c.description =
        QStringLiteral("back the data file up into FOLDER (default: today's folder under 数据备份)");
    c.options = {{QStringLiteral("to"), QStringLiteral("folder of the backup"), QStringLiteral("FOLDER")}};
    c.run = [](const QCommandLineParser &parser, const QString &dir) {
        // backup takes no positional arguments, and a stray one prints the usage.
        if (!parser.positionalArguments().isEmpty())
            return fail(QStringLiteral("usage: velquor-cli backup [--to FOLDER] [--data-dir DIR]"));
        auto session = Session::open(sessionOptions(parser, dir, false));
        if (!session)
            return fail(session.error());
        const Session &s = **session;
        QString folder = parser.value(QStringLiteral("to"));
        // Only the default folder is created here; a --to folder is used as given.
        if (!parser.isSet(QStringLiteral("to"))) {
            folder = data_folder::dayBackupFolder(s.dataDir(), s.today());
            if (!data_folder::ensureDayBackupFolder(s.dataDir(), s.today()))
                return fail(QStringLiteral("不能建立备份文件夹“%1”。").arg(QDir::toNativeSeparators(folder)));
        }
        if (Status st = maintenance::BackupTo(s.db(), folder, s.clock().now()); !st)
            return fail(st.error());
        // The printed path is the backup file name joined to the folder, made absolute and written
        // with native separators.
        print(QDir::toNativeSeparators(QDir(folder).absoluteFilePath(maintenance::backupFileName())));
        return 0;
    };
    return c;
}

Command restoreCommand()
{
    Command c;
    c.name = QStringLiteral("restore");
    c.usage = QStringLiteral("restore FILE");
    c.description = QStringLiteral("replace the data file by the backup FILE; the replaced data is kept in "
                                   "today's backup folder as trfp-恢复前-HHmmss.db");
    c.run = [](const QCommandLineParser &parser, const QString &dir) {
        const QStringList args = parser.positionalArguments();
        if (args.size() != 1)
            return fail(QStringLiteral("usage: velquor-cli restore FILE [--data-dir DIR]"));
        const QString folder = data_folder::resolve(dir);
        // The time comes from the system clock rather than a session, because the file path below
        // replaces the data before any session is opened.
        const QDateTime now = SystemClock().now();
        const Context::Options options = sessionOptions(parser, folder, false);
        // A non-empty result from chooseDatabase() selects the server path. Otherwise the data
        // file in the folder is replaced.
        if (!database::chooseDatabase(options.database, folder).isEmpty()) {
            // A server's data is replaced in one transaction through a connection to it.
            auto session = Session::open(options);
            if (!session)
                return fail(session.error());
            auto kept = maintenance::RestoreToServer(args[0], (*session)->db(),
                                                     data_folder::dayBackupFolder(folder, now.date()), now);
            if (!kept)
                return fail(kept.error());
            print(QDir::toNativeSeparators(*kept));
            return 0;
        }
        auto kept = maintenance::RestoreFrom(args[0], data_folder::databasePath(folder),
                                             data_folder::dayBackupFolder(folder, now.date()), now);
        if (!kept)
            return fail(kept.error());
        // Opened once as at start-up: an older file is brought up to date now, not at the next start.
        auto session = Session::open(sessionOptions(parser, folder, false));
        if (!session)
            return fail(session.error());
        // An empty kept path prints nothing. The server path above prints its path
        // unconditionally.
        if (!kept->isEmpty())
            print(QDir::toNativeSeparators(*kept));
        return 0;
    };
    return c;
}

} // namespace velquor::cli
