#include "core/reports/report_pick_lists.h"

#include "core/data/sql.h"
#include "core/util/name_order.h"

namespace velquor::reports {

Result<QStringList> readGoodsNames(const QSqlDatabase &db)
{
    auto names =
        sql::texts(db, QStringLiteral("SELECT DISTINCT 名称 FROM shdsp WHERE 名称 <> '' ORDER BY 名称"));
    if (names)
        text::sortNames(*names); // pinyin order, which SQL's code-point order is not
    return names;
}

} // namespace velquor::reports
