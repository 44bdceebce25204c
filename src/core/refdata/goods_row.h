#pragma once

#include "core/util/result.h"

#include <QSqlDatabase>
#include <QVariantMap>

namespace velquor {

/// The goods row whose `商品编号` is `code` (letter case ignored), as column -> value; the first
/// by `编号` when several rows share the code. A code not in the catalogue is a failure.
Result<QVariantMap> goodsRowByCode(const QSqlDatabase &db, const QString &code);

} // namespace velquor
