#pragma once

#include "core/util/result.h"

#include <QSqlDatabase>
#include <QString>

namespace velquor {

class CompanyProfile;

/// After a waybill is issued: deletes the shipper's draft lines when the company profile asks for
/// it (是否删除), else leaves them for the next waybill. Runs inside the caller's transaction, if any.
Status cleanUpDraftLines(const QSqlDatabase &db, const CompanyProfile &profile, const QString &shipperName);

} // namespace velquor
