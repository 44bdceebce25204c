#include "reports/report_pick_lists.h"

#include "data/sql.h"

namespace velquor::reports {

Result<QStringList> readGoodsNames(const QSqlDatabase &db)
{
    return sql::texts(db, QStringLiteral("SELECT DISTINCT 名称 FROM shdsp WHERE 名称 <> '' ORDER BY 名称"));
}

} // namespace velquor::reports
