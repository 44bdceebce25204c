#pragma once

#include "core/auth/rights.h"
#include "core/util/outcome.h"

#include <QSqlDatabase>
#include <QString>

namespace velquor::waybill_register {

inline const QString unprinted = QStringLiteral("未打印");
inline const QString printed = QStringLiteral("已打印");
inline const QString paid = QStringLiteral("已收款");
inline const QString voided = QStringLiteral("已作废");
/// Statuses of older data files and other programs: shown and counted, never set here.
inline const QString signedBack = QStringLiteral("已签回");
inline const QString posted = QStringLiteral("已过账");
inline const QString outsourced = QStringLiteral("外发单");

inline const QString notDeletableMessage = QStringLiteral("空运单不是未打印状态，不能删除空运单!");

/// The four statuses the register's status menu sets.
enum class StatusEntry
{
    Unprinted,
    Printed,
    Paid,
    Void
};

QString statusWord(StatusEntry entry);
rights::Guard guardOf(StatusEntry entry);

/// 状态 of the waybill `number`; a null value when there is no such waybill.
Result<QVariant> statusOf(const QSqlDatabase &db, const QString &number);
/// True when the waybill exists and is "未打印", the only state in which it may be changed.
Result<bool> isUnprinted(const QSqlDatabase &db, const QString &number);

/// Sets the status of `number` when `right` allows the entry; any status may become any of the four.
Outcome changeStatus(const QSqlDatabase &db, const QString &right, const QString &number, StatusEntry entry);

/// Done when the waybill may be deleted, else the refusal (Nothing when there is no such waybill).
Outcome checkDeletable(const QSqlDatabase &db, const QString &number);
/// Deletes a "未打印" waybill with its goods lines, all or nothing.
Outcome deleteWaybill(const QSqlDatabase &db, const QString &number);
/// After a reprint the waybill is 已打印, whatever its status was; no right is needed.
Outcome markPrinted(const QSqlDatabase &db, const QString &number);

} // namespace velquor::waybill_register
