/*
 * Defines init. For the data file it refuses when the file already exists, then opens a session
 * with creation allowed. For a server it opens the session and asks demo_data::isUnused() before
 * any sample is filled. It prints the file path or the server description.
 */
#include "cli/init_command.h"

#include "core/data/data_folder.h"
#include "core/data/server_address.h"
#include "core/session/demo_data.h"
#include "core/session/session.h"

#include <QFileInfo>

namespace velquor::cli {

Command initCommand()
{
    Command c;
    c.name = QStringLiteral("init");
    c.usage = QStringLiteral("init [--demo]");
    c.description = QStringLiteral(
        "create the data file, or the tables in an empty PostgreSQL database; --demo fills it with a sample");
    c.options = {{QStringLiteral("demo"), QStringLiteral("fill the new data file with a sample")}};
    c.run = [](const QCommandLineParser &parser, const QString &dir) {
        const QString folder = data_folder::resolve(dir);
        const Context::Options options = sessionOptions(parser, folder, true);
        // A non-empty chooseDatabase() result means the session goes to a server, so the file
        // check below is skipped.
        const bool onServer = !database::chooseDatabase(options.database, folder).isEmpty();
        QString path = data_folder::databasePath(folder);
        if (!onServer && QFileInfo::exists(path))
            return fail(QStringLiteral("数据文件已存在，未覆盖：%1").arg(path));
        auto session = Session::open(options);
        if (!session)
            return fail(session.error());
        if (onServer) {
            // Opening created the tables when the database was empty; one already holding them
            // is left as it is.
            auto unused = demo_data::isUnused(**session);
            if (!unused)
                return fail(unused.error());
            // A server in use without --demo still succeeds and only prints its description. With
            // --demo it fails before fill() is reached.
            if (!*unused && parser.isSet(QStringLiteral("demo")))
                return fail(QStringLiteral("数据库里已有空运单，未填入示例：%1")
                                .arg((*session)->serverDescription()));
            path = (*session)->serverDescription();
        }
        if (parser.isSet(QStringLiteral("demo")))
            if (Status st = demo_data::fill(**session); !st)
                return fail(st.error());
        print(path);
        return 0;
    };
    return c;
}

} // namespace velquor::cli
