/*
 * Copies every schema table between SQLite and PostgreSQL in either direction, keeping row keys.
 * copyData refuses a target that holds data unless told to replace it. It then opens a read
 * snapshot on the source, builds a TableCopy plan for each table, and counts all rows for
 * progress. Next, in one write transaction on the target, it deletes every table and copies them
 * one by one. copyTable reads the rows in key order, converts each value with fitted, and inserts
 * batches of up to 200 rows. advanceIdentities then moves a PostgreSQL target's sequences past the
 * copied keys. The source snapshot is always rolled back, and the target is committed only when
 * every step succeeded.
 */
#include "core/maintenance/copy_data.h"

#include "core/data/dialect.h"
#include "core/data/schema.h"
#include "core/data/sql.h"
#include "core/data/transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace velquor::maintenance {
namespace {

using dialect::Engine;

/// Rows per INSERT: one round trip to a server per batch instead of per row.
constexpr int batchRows = 200;

// `columns` and `types` are parallel lists: index c of a read row is column c and is converted
// with type c.
struct TableCopy
{
    const schema::Table *table = nullptr;
    QStringList columns; ///< quoted, the row key first
    QList<schema::ColumnType> types;
    QString orderBy = QStringLiteral("1");
    bool identity = true; ///< a key the target numbers itself (a side table's key is its columns)
};

// A side table copies exactly its declared columns, ordered by its key columns, with no sequence
// to advance.
TableCopy plan(const schema::SideTable &side)
{
    TableCopy copy;
    copy.table = &side.table;
    for (const schema::Column &c : side.table.columns) {
        copy.columns.append(dialect::quoteIdentifier(c.name));
        copy.types.append(c.type);
    }
    copy.orderBy = side.key;
    copy.identity = false;
    return copy;
}

// When the row key is SQLite's implicit rowid, it is selected first as an Integer so keys carry
// over. orderBy stays "1", the first selected column.
TableCopy plan(const schema::Table &table)
{
    TableCopy copy;
    copy.table = &table;
    const QString key = dialect::rowKeyColumn(table.name);
    if (key == QStringLiteral("rowid")) {
        copy.columns.append(key);
        copy.types.append(schema::ColumnType::Integer);
    }
    for (const schema::Column &c : table.columns) {
        copy.columns.append(dialect::quoteIdentifier(c.name));
        copy.types.append(c.type);
    }
    return copy;
}

/// A value read from SQLite, which keeps whatever was stored, made fit for a typed column: an
/// empty text in a number column becomes null; any other text that is no number is refused.
Result<QVariant> fitted(const QVariant &value, schema::ColumnType type, Engine target)
{
    using T = schema::ColumnType;
    // Null stays null, except in a Bool column, where it becomes 0.
    if (value.isNull())
        return type == T::Bool ? QVariant(0) : value;
    switch (type) {
    case T::AutoId:
    case T::Integer:
    case T::Bool:
    case T::Real: {
        // An SQLite target, or any value that is not text, passes through unchanged; only Bool
        // values are folded to 0 or 1.
        if (target == Engine::SQLite || value.typeId() != QMetaType::QString)
            return type == T::Bool ? QVariant(value.toInt() != 0 ? 1 : 0) : value;
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return type == T::Bool ? QVariant(0) : QVariant();
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (!ok)
            return Status::failure(QStringLiteral("“%1”不是数").arg(value.toString()));
        if (type == T::Real)
            return QVariant(number);
        // For a PostgreSQL target, text " 12.7 " becomes 12 in an Integer column (the cast
        // truncates), 12.7 in a Real column, and 1 in a Bool column. Text such as "abc" is
        // refused.
        return type == T::Bool ? QVariant(number != 0 ? 1 : 0) : QVariant(qint64(number));
    }
    case T::Text:
    case T::LongText:
    case T::Date:
        // Non-text values are turned into text, so an integer 5 in a Text column becomes "5".
        return value.typeId() == QMetaType::QString ? value : QVariant(value.toString());
    case T::Blob:
        return value;
    }
    return value;
}

// `done` accumulates across every table, so the progress callback reports against the grand
// `total`.
Status copyTable(const QSqlDatabase &source, const QSqlDatabase &target, const TableCopy &copy, qint64 &done,
                 qint64 total, const RowProgress &progress)
{
    const Engine targetEngine = dialect::engineOf(target);
    const QString name = dialect::quoteIdentifier(copy.table->name);
    QSqlQuery read(source);
    read.setForwardOnly(true);
    if (!read.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                       .arg(copy.columns.join(u", "), name, copy.orderBy)))
        return Status::failure(read.lastError().text());
    const int width = int(copy.columns.size());
    // For a width of 3 this builds "(?, ?, ?)", repeated once per row in a batch.
    const QString row = u'(' + QStringList(width, QStringLiteral("?")).join(u", ") + u')';
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(name, copy.columns.join(u", "));
    QSqlQuery full(target);
    bool fullPrepared = false;
    QVariantList values;
    int rows = 0;
    qint64 rowNumber = 0;
    const auto flush = [&]() -> Status {
        if (rows == 0)
            return Status::success();
        QSqlQuery partial(target);
        // Take a table of 450 rows. The two batches of 200 reuse the `full` query, prepared once.
        // The last 50 rows get a `partial` query freshly prepared with 50 tuples.
        QSqlQuery &q = rows == batchRows ? full : partial;
        if (&q == &partial || !fullPrepared) {
            if (!q.prepare(insert + QStringList(rows, row).join(u", ")))
                return Status::failure(q.lastError().text());
            fullPrepared = fullPrepared || &q == &full;
        }
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!q.exec())
            return Status::failure(q.lastError().text());
        done += rows;
        if (progress)
            progress(done, total);
        values.clear();
        rows = 0;
        return Status::success();
    };
    while (read.next()) {
        ++rowNumber;
        for (int c = 0; c < width; ++c) {
            auto value = fitted(read.value(c), copy.types[c], targetEngine);
            // The message names the table, the 1-based row number and the quoted column.
            if (!value)
                return Status::failure(QStringLiteral("表 %1 第 %2 行“%3”列：%4")
                                           .arg(copy.table->name)
                                           .arg(rowNumber)
                                           .arg(copy.columns[c], value.error()));
            values.append(*value);
        }
        if (++rows == batchRows)
            if (Status st = flush(); !st)
                return st;
    }
    // A read error that ends the loop early is reported rather than taken as the end of the rows.
    if (read.lastError().isValid())
        return Status::failure(read.lastError().text());
    // Writes the final short batch; with no rows left, flush returns success.
    return flush();
}

/// After keys were written explicitly, a server's identity columns continue above the largest.
Status advanceIdentities(const QSqlDatabase &target, const TableCopy &copy)
{
    if (dialect::engineOf(target) != Engine::PostgreSQL || !copy.identity)
        return Status::success();
    const QString key = dialect::rowKeyColumn(copy.table->name);
    const QString table = dialect::quoteIdentifier(copy.table->name);
    // setval with false makes the next value max + 1. For example, a max key of 41 yields 42, and
    // an empty table starts at 1.
    return sql::exec(target,
                     QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), "
                                    "COALESCE((SELECT max(%1) FROM %2), 0) + 1, false)")
                         .arg(dialect::quoteIdentifier(key), table),
                     {table, key});
}

} // namespace

Result<bool> holdsData(const QSqlDatabase &db)
{
    // Each subquery counts at most one row through LIMIT 1, so the sum is 0 to 5 and no table is
    // scanned in full.
    auto used =
        sql::scalar(db, QStringLiteral("SELECT (SELECT count(*) FROM (SELECT 1 FROM shd LIMIT 1) a) + "
                                       "(SELECT count(*) FROM (SELECT 1 FROM cust LIMIT 1) b) + "
                                       "(SELECT count(*) FROM (SELECT 1 FROM cust_sp LIMIT 1) c) + "
                                       "(SELECT count(*) FROM (SELECT 1 FROM sp LIMIT 1) d) + "
                                       "(SELECT count(*) FROM (SELECT 1 FROM shr LIMIT 1) e)"));
    if (!used)
        return used.status();
    return used->toLongLong() > 0;
}

Status copyData(const QSqlDatabase &source, const QSqlDatabase &target, bool replace,
                const RowProgress &progress)
{
    auto used = holdsData(target);
    if (!used)
        return used.status();
    if (*used && !replace)
        return Status::failure(
            QStringLiteral("目标数据库里已有数据，未复制。要用源数据替换它，请加 --replace。"));

    // One snapshot of the source: every table as of the same moment, while others go on writing.
    const bool sourceOnServer = dialect::engineOf(source) == Engine::PostgreSQL;
    // PostgreSQL gets a read-only repeatable-read snapshot. On SQLite, a plain BEGIN holds one
    // snapshot from its first read until the ROLLBACK.
    if (Status st = sql::exec(source, sourceOnServer
                                          ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
                                          : QStringLiteral("BEGIN"));
        !st)
        return st;
    const auto endRead = [&] {
        // The source is only read, so the rollback's result is ignored.
        [[maybe_unused]] const Status ended = sql::exec(source, QStringLiteral("ROLLBACK"));
    };

    QList<TableCopy> copies;
    qint64 total = 0;
    // Tables come first, then side tables, and both the deletes and the copies follow this one
    // order.
    for (const schema::Table &t : schema::tables())
        copies.append(plan(t));
    for (const schema::SideTable &t : schema::sideTables())
        copies.append(plan(t));
    for (const TableCopy &copy : copies) {
        auto count = sql::scalar(
            source,
            QStringLiteral("SELECT count(*) FROM %1").arg(dialect::quoteIdentifier(copy.table->name)));
        if (!count) {
            endRead();
            return count.status();
        }
        total += count->toLongLong();
    }

    // A failed begin leaves `st` false, so both loops below skip all their work.
    WriteTransaction tx(target);
    Status st = tx.begin();
    for (const TableCopy &copy : copies) {
        if (!st)
            break;
        st = sql::exec(target,
                       QStringLiteral("DELETE FROM %1").arg(dialect::quoteIdentifier(copy.table->name)));
    }
    qint64 done = 0;
    for (const TableCopy &copy : copies) {
        if (!st)
            break;
        st = copyTable(source, target, copy, done, total, progress);
        if (st)
            st = advanceIdentities(target, copy);
    }
    // The source snapshot ends before the commit, whether or not the copy succeeded.
    endRead();
    // Only a run in which every begin, delete, copy and sequence step succeeded is committed.
    if (st)
        st = tx.commit();
    if (!st)
        return Status::failure(QStringLiteral("复制数据失败，目标数据库没有改动：%1").arg(st.error()));
    return Status::success();
}

} // namespace velquor::maintenance
