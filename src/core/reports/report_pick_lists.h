#pragma once

#include "core/util/result.h"

#include <QSqlDatabase>
#include <QStringList>

namespace velquor::reports {

/// The goods names of the register's lines, distinct, in pinyin order: the list beside the statistics
/// window's goods box.
Result<QStringList> readGoodsNames(const QSqlDatabase &db);

} // namespace velquor::reports
