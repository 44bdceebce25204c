/*
 * Returns the SQLite text of each SQL fragment that the rest of the data layer pastes into its
 * statements: quoted names, column types, date parts, the row key, an ordered join and transaction
 * start. Each function only builds a string and runs nothing.
 */
#include "core/data/dialect.h"

namespace velquor::dialect {

QString quoteIdentifier(const QString &name)
{
    QString escaped = name;
    // Doubling each embedded double quote keeps the name one identifier, so a"b becomes "a""b".
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

QString columnTypeSql(schema::ColumnType type)
{
    using T = schema::ColumnType;
    switch (type) {
    case T::AutoId:
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case T::Integer:
        return QStringLiteral("INTEGER");
    case T::Real:
        return QStringLiteral("REAL");
    case T::Bool:
        return QStringLiteral("INTEGER NOT NULL DEFAULT 0");
    case T::Blob:
        return QStringLiteral("BLOB");
    case T::Text:
    case T::LongText:
    case T::Date:
        // Dates are stored as ISO text, so they share the case-insensitive text type.
        return QStringLiteral("TEXT COLLATE NOCASE");
    }
    return QStringLiteral("TEXT");
}

QString monthOf(const QString &column)
{
    // The cast turns strftime's two-digit text, such as '03', into 3.
    return QStringLiteral("CAST(strftime('%m', %1) AS INTEGER)").arg(column);
}

QString yearOf(const QString &column)
{
    return QStringLiteral("strftime('%Y', %1)").arg(column);
}

QString rowId(const QString &table)
{
    return table + QStringLiteral(".rowid");
}

QString innerJoinInOrder()
{
    // SQLite never reorders the tables of a CROSS JOIN.
    return QStringLiteral("CROSS JOIN");
}

QString materialized()
{
    return QStringLiteral("MATERIALIZED");
}

QString beginWrite()
{
    return QStringLiteral("BEGIN IMMEDIATE");
}

} // namespace velquor::dialect
