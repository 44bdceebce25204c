/*
 * Defines the reindex command: in a session opened without onlyReads it rebuilds the text index
 * and then runs SQL ANALYZE, stopping at the first failure.
 */
#include "cli/reindex_command.h"

#include "core/data/sql.h"
#include "core/data/text_index.h"
#include "core/session/session.h"

namespace velquor::cli {

Command reindexCommand()
{
    Command c;
    c.name = QStringLiteral("reindex");
    c.usage = QStringLiteral("reindex");
    c.description =
        QStringLiteral("rebuild the register's text index from the waybills and refresh the statistics "
                       "the database uses to choose its indexes");
    c.run = [](const QCommandLineParser &parser, const QString &dir) {
        if (!parser.positionalArguments().isEmpty())
            return fail(QStringLiteral("usage: velquor-cli reindex [--data-dir DIR]"));
        auto session = Session::open(sessionOptions(parser, dir, false));
        if (!session)
            return fail(session.error());
        const QSqlDatabase db = (*session)->db();
        // ANALYZE runs only after the rebuild succeeds, so its statistics describe the tables as
        // rebuilt.
        if (Status st = text_index::rebuild(db); !st)
            return fail(st.error());
        // Full statistics, not only the stale ones optimize would refresh.
        if (Status st = sql::exec(db, QStringLiteral("ANALYZE")); !st)
            return fail(st.error());
        return 0;
    };
    return c;
}

} // namespace velquor::cli
