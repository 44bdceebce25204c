/*
 * Checks the carrier air waybill number and keeps it in a side table, one row per key. normalise
 * trims the text and accepts three digits and eight digits with an optional dash and blanks,
 * verifies the check digit and writes the number with the dash. Reads and writes share read and
 * write, which take the table and key column as parameters; write deletes and then inserts within
 * one WriteTransaction, so an empty number only deletes.
 */
#include "core/waybills/awb_number.h"

#include "core/data/sql.h"
#include "core/data/transaction.h"

#include <QRegularExpression>

namespace velquor::awb_number {
namespace {

Result<QString> read(const QSqlDatabase &db, const QString &table, const QString &key, const QVariant &value)
{
    // The table and key names are spliced into the SQL text and only the value is bound; every
    // caller here passes fixed names.
    auto awb =
        sql::scalar(db, QStringLiteral("SELECT 航空运单号 FROM %1 WHERE %2 = ?").arg(table, key), {value});
    if (!awb)
        return awb.status();
    return awb->toString();
}

Status write(const QSqlDatabase &db, const QString &table, const QString &key, const QVariant &value,
             const QString &awb)
{
    WriteTransaction tx(db);
    Status st = tx.begin();
    if (st)
        st = sql::exec(db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, key), {value});
    if (st && !awb.isEmpty())
        st = sql::exec(db, QStringLiteral("INSERT INTO %1 (%2, 航空运单号) VALUES (?, ?)").arg(table, key),
                       {value, awb});
    return st ? tx.commit() : st;
}

} // namespace

Result<QString> normalise(const QString &typed)
{
    const QString s = typed.trimmed();
    if (s.isEmpty())
        return QString();
    static const QRegularExpression form(QStringLiteral("^([0-9]{3})\\s*-?\\s*([0-9]{8})$"));
    const auto m = form.match(s);
    if (!m.hasMatch())
        return Result<QString>::failure(
            QStringLiteral("航空运单号“%1”无效：应为三位航空公司代码和八位流水号，如 781-12345675。").arg(s));
    const QString prefix = m.captured(1), serial = m.captured(2);
    // Example: 781-12345675 has 1234567 % 7 = 5, which matches its last digit; 78112345670 is
    // refused with the text 781-12345675.
    const int check = int(serial.left(7).toLongLong() % 7);
    const QString right = QStringLiteral("%1-%2%3").arg(prefix, serial.left(7)).arg(check);
    if (serial.at(7).digitValue() != check)
        return Result<QString>::failure(QStringLiteral("航空运单号校验位错误：应为 %1").arg(right));
    return right;
}

Result<QString> ofWaybill(const QSqlDatabase &db, const QString &number)
{
    return read(db, QStringLiteral("awb_no"), QStringLiteral("送货单号"), number);
}

Status setForWaybill(const QSqlDatabase &db, const QString &number, const QString &awb)
{
    return write(db, QStringLiteral("awb_no"), QStringLiteral("送货单号"), number, awb);
}

Result<QString> ofDraft(const QSqlDatabase &db, qint64 psid)
{
    return read(db, QStringLiteral("cust_awb_no"), QStringLiteral("psid"), psid);
}

Status setForDraft(const QSqlDatabase &db, qint64 psid, const QString &awb)
{
    return write(db, QStringLiteral("cust_awb_no"), QStringLiteral("psid"), psid, awb);
}

} // namespace velquor::awb_number
