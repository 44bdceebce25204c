/*
 * Removes a shipper's draft lines and their sizes after issuing, but only when the company profile
 * asks for it.
 */
#include "core/drafting/draft_cleanup.h"

#include "core/data/company_profile.h"
#include "core/data/sql.h"
#include "core/drafting/dimensions.h"

namespace velquor {

Status cleanUpDraftLines(const QSqlDatabase &db, const CompanyProfile &profile, const QString &shipperName)
{
    if (!profile.deleteDraftLinesAfterIssue())
        return Status::success();
    // Sizes go first because forgetDraftLinesOf finds them through the cust_sp rows deleted next.
    if (Status st = dimensions::forgetDraftLinesOf(db, shipperName); !st)
        return st;
    return sql::exec(db, QStringLiteral("DELETE FROM cust_sp WHERE 客户名称 = ?"), {shipperName});
}

} // namespace velquor
