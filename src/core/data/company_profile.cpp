/*
 * Loads the first 销货单位 row, ordered by 中文简称 and then rowid, into a column map with its row id. It
 * then reads single columns from that map, checking each name against the schema first.
 */
#include "core/data/company_profile.h"

#include "core/data/schema.h"
#include "core/data/sql.h"

namespace velquor {

Result<CompanyProfile> CompanyProfile::load(const QSqlDatabase &db)
{
    auto query = sql::run(
        db, QStringLiteral("SELECT rowid AS _rowid, * FROM 销货单位 ORDER BY 中文简称, rowid LIMIT 1"));
    if (!query)
        return query.status();
    CompanyProfile profile;
    if (query->next()) {
        profile.m_row = sql::rowOf(*query);
        // The rowid is taken out under its alias, so the map holds only the table's own columns.
        profile.m_rowId = profile.m_row.take(QStringLiteral("_rowid")).toLongLong();
        profile.m_row.remove(QStringLiteral("rowid")); // PostgreSQL's key column, in "*" there
    }
    return profile;
}

QVariant CompanyProfile::value(const QString &column) const
{
    schema::requireColumn(QStringLiteral("销货单位"), column);
    return m_row.value(column);
}

bool CompanyProfile::flag(const QString &column) const
{
    return sql::flag(value(column));
}

} // namespace velquor
