/*
 * Defines copy-data, which moves every table between the data folder's file and a PostgreSQL
 * database in either direction. Exactly one of --to and --from picks the direction and gives the
 * server URL. Both ends are opened under connection names unique to this run, and source and
 * target are chosen from the direction. maintenance::copyData() then does the copy in one call,
 * and its progress is kept only as the last row count for the closing line.
 */
#include "cli/copy_data_command.h"

#include "core/data/data_folder.h"
#include "core/data/database.h"
#include "core/data/server_address.h"
#include "core/maintenance/copy_data.h"

#include <QDir>
#include <QUuid>

namespace velquor::cli {
namespace {

/// Both connections of one copy, closed with the object.
struct Connections
{
    // A fresh UUID in each name keeps these connections apart from any other named connection. The
    // destructor closes both on every return once this object exists.
    QString file = QStringLiteral("copy-file-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString server = QStringLiteral("copy-server-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    ~Connections()
    {
        database::close(file);
        database::close(server);
    }
};

} // namespace

Command copyDataCommand()
{
    Command c;
    c.name = QStringLiteral("copy-data");
    c.usage = QStringLiteral("copy-data (--to URL | --from URL) [--replace]");
    c.description =
        QStringLiteral("copy every table from the data folder's trfp.db to the PostgreSQL database URL "
                       "(--to), or from it into trfp.db (--from), in one transaction; a target "
                       "holding data is replaced only with --replace");
    c.options = {
        {QStringLiteral("to"), QStringLiteral("PostgreSQL database to copy into"), QStringLiteral("URL")},
        {QStringLiteral("from"), QStringLiteral("PostgreSQL database to copy from"), QStringLiteral("URL")},
        {QStringLiteral("replace"), QStringLiteral("replace the data of a target that holds some")}};
    c.run = [](const QCommandLineParser &parser, const QString &dir) {
        const bool toServer = parser.isSet(QStringLiteral("to"));
        // Equal flags mean both or neither was given, which is refused, as is any positional
        // argument.
        if (toServer == parser.isSet(QStringLiteral("from")) || !parser.positionalArguments().isEmpty())
            return fail(QStringLiteral(
                "usage: velquor-cli copy-data (--to URL | --from URL) [--replace] [--data-dir DIR]"));
        auto address =
            database::parseServerUrl(parser.value(toServer ? QStringLiteral("to") : QStringLiteral("from")));
        if (!address)
            return fail(address.error());
        const QString folder = data_folder::resolve(dir);
        const QString path = data_folder::databasePath(folder);
        // The folder is made only when the file is the target. As a source it is not created here.
        if (!toServer && !QDir().mkpath(folder))
            return fail(QStringLiteral("不能创建数据文件夹“%1”。").arg(folder));

        Connections connections;
        // The file is checked (and brought to the current version) like any data file opened; a
        // missing one is created only as a target.
        auto file = database::open(path, connections.file, !toServer);
        if (!file)
            return fail(file.error());
        // The last argument is true only when the server is the target, mirroring the file's
        // !toServer above.
        auto server = database::openServer(*address, connections.server, toServer);
        if (!server)
            return fail(server.error());
        const QSqlDatabase &source = toServer ? *file : *server;
        const QSqlDatabase &target = toServer ? *server : *file;
        qint64 copied = 0;
        // --replace allows a target that already holds data. The callback keeps the latest done
        // count, so copied ends at the count last reported.
        if (Status st = maintenance::copyData(source, target, parser.isSet(QStringLiteral("replace")),
                                              [&copied](qint64 done, qint64) { copied = done; });
            !st)
            return fail(st.error());
        const QString from = toServer ? QDir::toNativeSeparators(path) : address->describe();
        const QString to = toServer ? address->describe() : QDir::toNativeSeparators(path);
        // Prints the row count and the direction. For example, with --to it prints the file path →
        // the server description.
        print(QStringLiteral("已复制 %1 行：%2 → %3").arg(copied).arg(from, to));
        return 0;
    };
    return c;
}

} // namespace velquor::cli
