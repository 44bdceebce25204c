/*
 * Builds a TempSession whose session opens on its temporary folder with the fixed clock and, on a
 * server run, with the URL of its own fresh database. The *OrFail helpers wrap the sql calls so
 * that any failure stops the test program and prints the statement with its error.
 */
#include "support/temp_session.h"

#include "core/data/sql.h"

#include <QTest>

#include <cstdlib>

namespace velquor::testing {

TempSession::TempSession(QDate today, Engine engine)
    : database(engine == Engine::ThisRun), clock(std::make_shared<FixedClock>(today))
{
    reopen();
}

void TempSession::reopen()
{
    // The old session is released before the new one opens, so two sessions never hold the same
    // folder and database at once.
    session.reset();
    auto opened = Session::open({dir.path(), true, clock, false, database.url()});
    if (!opened)
        qFatal("cannot open test session: %s", qPrintable(opened.error()));
    session = std::move(*opened);
}

void execOrFail(const QSqlDatabase &db, const QString &statement, const QVariantList &args)
{
    const Status st = sql::exec(db, statement, args);
    if (!st)
        qFatal("%s\n%s", qPrintable(statement), qPrintable(st.error()));
}

QVariant scalarOrFail(const QSqlDatabase &db, const QString &statement, const QVariantList &args)
{
    auto v = sql::scalar(db, statement, args);
    if (!v)
        qFatal("%s\n%s", qPrintable(statement), qPrintable(v.error()));
    return *v;
}

QString joinedOrFail(const QSqlDatabase &db, const QString &statement, const QString &separator,
                     const QVariantList &args)
{
    auto texts = sql::texts(db, statement, args);
    if (!texts)
        qFatal("%s\n%s", qPrintable(statement), qPrintable(texts.error()));
    return texts->join(separator);
}

} // namespace velquor::testing
