#pragma once

#include "core/util/result.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantMap>

/// Writing the company profile row (the first 销货单位 row by 中文简称) and its logo.
namespace velquor::profile_store {

/// The columns the profile window shows and edits: the identity texts, the logo, the numbering
/// mode and prefix, and the four switches.
const QStringList &editedColumns();

/// The three numbering modes, as stored in 月天格式.
inline const QString monthly = QStringLiteral("每月从1开始");
inline const QString daily = QStringLiteral("每天从1开始");
inline const QString custom = QStringLiteral("自定格式");

/// Writes `changes` (column -> value) into the row with key `rowId`, in one statement; with
/// `rowId` 0 (no profile yet) inserts a row holding only them. Returns the row's key.
Result<qint64> save(const QSqlDatabase &db, qint64 rowId, const QVariantMap &changes);

/// A picture file in any format Qt reads, as PNG bytes for 公司图标. An unreadable file is refused
/// with a message naming it.
Result<QByteArray> logoFromFile(const QString &path);

} // namespace velquor::profile_store
