#pragma once

#include "core/util/result.h"

#include <QSqlDatabase>

#include <functional>

namespace velquor::maintenance {

/// Reports a copy's progress: rows copied of all rows.
using RowProgress = std::function<void(qint64 done, qint64 total)>;

/// Whether `db` holds data of its own: shippers, drafts, waybills, goods or consignees. The
/// initial rows of a new database (users A and B, the counter, the profile) do not count.
Result<bool> holdsData(const QSqlDatabase &db);

/// Copies every table of the schema from `source` to `target`, from either engine to either, with
/// the row keys, so that every order stays as it was. The source is read as one snapshot; the
/// target, which must have the schema already, is written in one transaction: on failure it is as
/// it was. A target that holds data (holdsData) is refused unless `replace` is set; every row of
/// the target is deleted first either way, the initial rows too.
Status copyData(const QSqlDatabase &source, const QSqlDatabase &target, bool replace,
                const RowProgress &progress = {});

} // namespace velquor::maintenance
