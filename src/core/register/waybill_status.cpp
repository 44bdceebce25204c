/*
 * Reads and sets the 状态 of a waybill's shd row and deletes unprinted waybills with their dependent
 * rows. statusOf() is the single read; isUnprinted() and checkDeletable() build on it, and
 * deleteWaybill() repeats checkDeletable() inside its transaction. changeStatus() needs a right
 * for the target status, while markPrinted() sets 已打印 without one.
 */
#include "core/register/waybill_status.h"

#include "core/data/sql.h"
#include "core/data/transaction.h"

namespace velquor::waybill_register {

QString statusWord(StatusEntry entry)
{
    switch (entry) {
    case StatusEntry::Unprinted:
        return unprinted;
    case StatusEntry::Printed:
        return printed;
    case StatusEntry::Paid:
        return paid;
    case StatusEntry::Void:
        return voided;
    }
    return {};
}

rights::Guard guardOf(StatusEntry entry)
{
    switch (entry) {
    case StatusEntry::Unprinted:
        return rights::Guard::StatusUnprinted;
    case StatusEntry::Printed:
        return rights::Guard::StatusPrinted;
    case StatusEntry::Paid:
        return rights::Guard::StatusPaid;
    case StatusEntry::Void:
        return rights::Guard::StatusVoid;
    }
    // Reached only for a value outside the four enumerators.
    return rights::Guard::StatusVoid;
}

Result<QVariant> statusOf(const QSqlDatabase &db, const QString &number)
{
    // COALESCE turns a row with no status into an empty string, so a null result means only that
    // no shd row matched.
    auto query =
        sql::run(db, QStringLiteral("SELECT COALESCE(状态, '') FROM shd WHERE 送货单号 = ?"), {number});
    if (!query)
        return query.status();
    return query->next() ? query->value(0) : QVariant();
}

Result<bool> isUnprinted(const QSqlDatabase &db, const QString &number)
{
    auto status = statusOf(db, number);
    if (!status)
        return status.status();
    // A missing waybill reads as not 未打印, because a null variant gives an empty string.
    return status->toString() == unprinted;
}

Outcome changeStatus(const QSqlDatabase &db, const QString &right, const QString &number, StatusEntry entry)
{
    if (number.isEmpty())
        return Outcome::nothing();
    // The right is tested before the database is touched, and the guard depends on the target
    // status, not the current one.
    if (!rights::allows(right, guardOf(entry)))
        return Outcome::refused(rights::refusal(guardOf(entry)));
    auto query = sql::run(db, QStringLiteral("UPDATE shd SET 状态 = ? WHERE 送货单号 = ?"),
                          {statusWord(entry), number});
    if (!query)
        return Outcome::failed(query.error());
    // Nothing when no row matched the number.
    return query->numRowsAffected() > 0 ? Outcome::done() : Outcome::nothing();
}

Outcome checkDeletable(const QSqlDatabase &db, const QString &number)
{
    if (number.isEmpty())
        return Outcome::nothing();
    auto status = statusOf(db, number);
    if (!status)
        return Outcome::failed(status.error());
    // Null means no shd row; an empty status is not 未打印 and is refused.
    if (status->isNull())
        return Outcome::nothing();
    return status->toString() == unprinted ? Outcome::done() : Outcome::refused(notDeletableMessage);
}

Outcome deleteWaybill(const QSqlDatabase &db, const QString &number)
{
    WriteTransaction tx(db);
    if (Status st = tx.begin(); !st)
        return Outcome::failed(st.error());
    // Checked again inside the transaction: another workstation may have printed it meanwhile.
    if (Outcome check = checkDeletable(db, number); !check.isDone())
        return check;
    // The sizes and the air waybill number go with it: a number freed here may be issued again.
    for (const char *statement :
         {"DELETE FROM shdsp_size WHERE 送货单号 = ?", "DELETE FROM awb_no WHERE 送货单号 = ?",
          "DELETE FROM shdsp WHERE 送货单号 = ?", "DELETE FROM shd WHERE 送货单号 = ?"})
        if (Status st = sql::exec(db, QString::fromUtf8(statement), {number}); !st)
            return Outcome::failed(st.error());
    // The commit is reached only when all four deletes succeeded, dependent rows before the shd
    // row; any failure returns before it.
    return Outcome::of(tx.commit());
}

Outcome markPrinted(const QSqlDatabase &db, const QString &number)
{
    if (number.isEmpty())
        return Outcome::nothing();
    // Unlike changeStatus(), no right is tested.
    auto query =
        sql::run(db, QStringLiteral("UPDATE shd SET 状态 = ? WHERE 送货单号 = ?"), {printed, number});
    if (!query)
        return Outcome::failed(query.error());
    return query->numRowsAffected() > 0 ? Outcome::done() : Outcome::nothing();
}

} // namespace velquor::waybill_register
