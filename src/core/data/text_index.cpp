#include "core/data/text_index.h"

#include "core/data/dialect.h"
#include "core/data/sql.h"
#include "core/data/transaction.h"

namespace velquor::text_index {
namespace {

/// A trigram index finds a run only from three characters (code points, not UTF-16 units) on.
constexpr int shortestRun = 3;

QString phrase(const QString &run)
{
    QString escaped = run;
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

QString valuesOf(const QString &row)
{
    QStringList out;
    for (const QString &c : columns())
        out.append(row + u'.' + c);
    return out.join(QStringLiteral(", "));
}

} // namespace

const QStringList &columns()
{
    static const QStringList all = {QStringLiteral("日期"), QStringLiteral("送货单号"),
                                    QStringLiteral("客户名称"), QStringLiteral("状态"),
                                    QStringLiteral("联系电话")};
    return all;
}

QStringList createStatements(dialect::Engine engine)
{
    if (engine == dialect::Engine::PostgreSQL) {
        QStringList out = {QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm")};
        // One index per column, so that the five alternatives of the free text combine by bitmap.
        for (int i = 0; i < columns().size(); ++i)
            out.append(QStringLiteral("CREATE INDEX shd_trgm_%1 ON shd USING gin ((%2::text) gin_trgm_ops)")
                           .arg(i + 1)
                           .arg(columns()[i]));
        return out;
    }
    const QString names = columns().join(QStringLiteral(", "));
    const QString remove = QStringLiteral("INSERT INTO %1 (%1, rowid, %2) VALUES ('delete', old.rowid, %3);")
                               .arg(table, names, valuesOf(QStringLiteral("old")));
    const QString add = QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (new.rowid, %3);")
                            .arg(table, names, valuesOf(QStringLiteral("new")));
    // LIKE folds ASCII letters only; the trigram tokenizer folds at least those, so its matches are
    // a superset that the statement's LIKE then narrows to exactly the same rows.
    return {QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, content='shd', tokenize='trigram')")
                .arg(table, names),
            QStringLiteral("CREATE TRIGGER %1_insert AFTER INSERT ON shd BEGIN %2 END").arg(table, add),
            QStringLiteral("CREATE TRIGGER %1_delete AFTER DELETE ON shd BEGIN %2 END").arg(table, remove),
            // Only the covered columns: amounts and statuses of lines change often and touch nothing here.
            QStringLiteral("CREATE TRIGGER %1_update AFTER UPDATE OF %2 ON shd BEGIN %3 %4 END")
                .arg(table, names, remove, add),
            QStringLiteral("INSERT INTO %1 (%1) VALUES ('rebuild')").arg(table)};
}

QStringList createAwbStatements(dialect::Engine engine)
{
    if (engine == dialect::Engine::PostgreSQL)
        return {
            QStringLiteral("CREATE INDEX awb_no_trgm ON awb_no USING gin ((航空运单号::text) gin_trgm_ops)"),
            QStringLiteral("CREATE INDEX awb_no_digits_trgm ON awb_no USING gin "
                           "((replace(航空运单号::text, '-', '')) gin_trgm_ops)")};
    // The index keeps its own copy of these short texts: the digits alone are no column of awb_no.
    const QString add = QStringLiteral("INSERT INTO %1 (rowid, 航空运单号, 数字) SELECT %2.rowid, "
                                       "%2.航空运单号, replace(%2.航空运单号, '-', '')");
    const QString addNew = add.arg(awbTable, QStringLiteral("new")) + u';';
    const QString removeOld = QStringLiteral("DELETE FROM %1 WHERE rowid = old.rowid;").arg(awbTable);
    return {
        QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(航空运单号, 数字, tokenize='trigram')")
            .arg(awbTable),
        QStringLiteral("CREATE TRIGGER %1_insert AFTER INSERT ON awb_no BEGIN %2 END").arg(awbTable, addNew),
        QStringLiteral("CREATE TRIGGER %1_delete AFTER DELETE ON awb_no BEGIN %2 END")
            .arg(awbTable, removeOld),
        QStringLiteral("CREATE TRIGGER %1_update AFTER UPDATE ON awb_no BEGIN %2 %3 END")
            .arg(awbTable, removeOld, addNew),
        add.arg(awbTable, QStringLiteral("awb_no")) + QStringLiteral(" FROM awb_no")};
}

Status rebuild(const QSqlDatabase &db)
{
    // The trigram indexes of PostgreSQL are kept by the server; REINDEX is its own tool for them.
    if (dialect::engineOf(db) == dialect::Engine::PostgreSQL)
        return sql::exec(db, QStringLiteral("REINDEX TABLE shd"));
    WriteTransaction tx(db);
    if (Status st = tx.begin(); !st)
        return st;
    for (const QString &statement : {QStringLiteral("INSERT INTO %1 (%1) VALUES ('rebuild')").arg(table),
                                     QStringLiteral("DELETE FROM %1").arg(awbTable),
                                     createAwbStatements(dialect::Engine::SQLite).constLast()})
        if (Status st = sql::exec(db, statement); !st)
            return st;
    return tx.commit();
}

std::optional<QString> candidatesQuery(const QString &text)
{
    QStringList phrases;
    QString run;
    const auto flush = [&] {
        if (run.toUcs4().size() >= shortestRun)
            phrases.append(phrase(run));
        run.clear();
    };
    for (const QChar c : text) {
        if (c == u'%' || c == u'_')
            flush();
        else
            run.append(c);
    }
    flush();
    if (phrases.isEmpty())
        return std::nullopt;
    return phrases.join(QStringLiteral(" AND "));
}

std::optional<QString> candidatesQuery(const QString &text, const QString &column)
{
    auto query = candidatesQuery(text);
    if (!query)
        return std::nullopt;
    return QStringLiteral("{%1} : (%2)").arg(column, *query);
}

} // namespace velquor::text_index
