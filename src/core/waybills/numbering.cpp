/*
 * Issues waybill numbers as a prefix plus a zero-padded sequence part, keeping the next sequence
 * in the first djno row and checking each candidate against the shd register. RefreshWaybillNumber
 * reruns refreshOnce through retryOnConflict. refreshOnce works in one write transaction: it reads
 * the counter, starts again at 1 when the prefix differs, otherwise follows today's highest
 * register number, then steps past numbers already taken and writes the counter back only when it
 * changed. AdvanceWaybillNumber commits a counter bump in its own transaction before refreshing,
 * so the refresh starts from the bumped value.
 */
#include "core/waybills/numbering.h"

#include "core/context/context.h"
#include "core/data/company_profile.h"
#include "core/data/dialect.h"
#include "core/data/sql.h"
#include "core/data/transaction.h"
#include "core/util/text.h"

namespace velquor {
namespace numbering {
namespace {

/// Today's highest sequence of `prefix`, or nothing when no waybill of today carries the prefix.
/// Numbers compare by length first, so that 10000 ranks above 9999.
Result<std::optional<qint64>> highestToday(const QSqlDatabase &db, const QString &prefix, const QDate &today)
{
    // The prefix filter placed into the statement and its bind values both come from the same
    // engine, so they match; the date binds first, then the prefix values.
    const dialect::Engine engine = dialect::engineOf(db);
    auto highest = sql::scalar(db, highestTodayStatement(engine),
                               QVariantList{today.toString(Qt::ISODate)} +
                                   dialect::prefixedNumberValues(engine, prefix));
    if (!highest)
        return highest.status();
    // A null scalar means no row of today carries the prefix.
    if (highest->isNull())
        return std::optional<qint64>();
    const QString number = highest->toString();
    // With prefix "KY", the number "KY0012" gives 12; a tail with letters or too many digits for
    // qint64 fails, and the message quotes that tail.
    const auto sequence = sequenceAfter(number, prefix);
    if (!sequence)
        return Status::failure(notAnIntegerMessage(number.mid(prefix.size())));
    return std::optional<qint64>(*sequence);
}

} // namespace

// Only the lowest rowid is read, so any further rows are ignored. An empty table returns a Counter
// with exists false, next 0 and an empty prefix.
Result<Counter> readCounter(const QSqlDatabase &db)
{
    auto row =
        sql::rows(db, QStringLiteral("SELECT rowid, 送货单日期, 送货单号 FROM djno ORDER BY rowid LIMIT 1") +
                          dialect::forUpdate(dialect::engineOf(db)));
    if (!row)
        return row.status();
    Counter counter;
    if (row->isEmpty())
        return counter;
    const QVariantMap &r = row->first();
    counter.exists = true;
    counter.rowId = r.value(QStringLiteral("rowid")).toLongLong();
    counter.prefix = r.value(QStringLiteral("送货单日期")).toString();
    counter.next = r.value(QStringLiteral("送货单号")).toLongLong();
    return counter;
}

// The counter must come from readCounter in the same transaction, since its rowid picks the row to
// update.
Status writeCounter(const QSqlDatabase &db, const Counter &counter, qint64 next, const QString &prefix)
{
    if (!counter.exists)
        return sql::exec(db, QStringLiteral("INSERT INTO djno (送货单日期, 送货单号) VALUES (?, ?)"),
                         {prefix, next});
    return sql::exec(db, QStringLiteral("UPDATE djno SET 送货单日期 = ?, 送货单号 = ? WHERE rowid = ?"),
                     {prefix, next, counter.rowId});
}

// Probes one number per query and stops only at a number not in shd, on any date, or at a query
// failure; `from` itself is returned when it is free.
Result<qint64> firstFreeSequence(const QSqlDatabase &db, const QString &prefix, qint64 from)
{
    for (qint64 sequence = from;; ++sequence) {
        auto taken = sql::scalar(db, QStringLiteral("SELECT 1 FROM shd WHERE 送货单号 = ? LIMIT 1"),
                                 {QString(prefix + sequencePart(sequence))});
        if (!taken)
            return taken.status();
        if (taken->isNull())
            return sequence;
    }
}

// Each restart mode gives a date prefix; any other mode uses the custom text unchanged.
QString prefixFor(const CompanyProfile &profile, const QDate &today)
{
    const QString mode = profile.numberingMode();
    if (mode == QStringLiteral("每月从1开始"))
        return today.toString(QStringLiteral("yyyyMM"));
    if (mode == QStringLiteral("每天从1开始"))
        return today.toString(QStringLiteral("yyyyMMdd"));
    return profile.customPrefix();
}

QString sequencePart(qint64 n)
{
    // 7 becomes "0007" and 12345 stays "12345", so the width grows past four digits.
    return QString::number(n).rightJustified(4, u'0');
}

// The prefix match is case-sensitive.
std::optional<qint64> sequenceAfter(const QString &number, const QString &prefix)
{
    if (!number.startsWith(prefix, Qt::CaseSensitive))
        return std::nullopt;
    const QStringView tail = QStringView(number).mid(prefix.size());
    if (tail.isEmpty())
        return std::nullopt;
    // Only plain digits pass, which shuts out signs and spaces that toLongLong would accept.
    for (QChar c : tail)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    bool ok = false;
    // Nineteen or more digits can overflow qint64; ok is then false and no sequence is returned.
    const qint64 value = tail.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString notAnIntegerMessage(const QString &s)
{
    return QStringLiteral("“%1”不是有效的整数").arg(s);
}

// Text order alone ranks "KY9999" above "KY10000"; ordering by length first ranks the longer
// number higher.
QString highestTodayStatement(dialect::Engine engine)
{
    // A number whose tail is not all digits ("…0005A", typed or imported) has no sequence: it is
    // passed over rather than blocking the numbering.
    return QStringLiteral("SELECT 送货单号 FROM shd WHERE 日期 = ? AND %1 "
                          "ORDER BY length(送货单号) DESC, 送货单号 DESC LIMIT 1")
        .arg(dialect::prefixedNumber(engine, QStringLiteral("送货单号")));
}

} // namespace numbering

QString ShowPrintDate(const QDate &date)
{
    return text::chineseDate(date);
}

namespace {

// The prefix is worked out before the transaction begins; only database work happens inside it.
Result<QString> refreshOnce(const Context &context)
{
    const QSqlDatabase db = context.db();
    const QString prefix = numbering::prefixFor(context.profile(), context.today());
    WriteTransaction tx(db);
    if (Status st = tx.begin(); !st)
        return st;
    auto counter = numbering::readCounter(db);
    if (!counter)
        return counter.status();
    // Both sides are trimmed, so stray spaces in the stored prefix do not count as a new prefix.
    const bool samePrefix = counter->exists && text::trimmed(counter->prefix) == text::trimmed(prefix);
    // A new prefix starts at 1. With the same prefix, today's highest number replaces the stored
    // value, up or down: counter 5 and highest "KY0009" give 10.
    qint64 next = samePrefix ? counter->next : 1;
    if (samePrefix) {
        auto highest = numbering::highestToday(db, prefix, context.today());
        if (!highest)
            return highest.status();
        if (highest->has_value())
            next = **highest + 1;
    }
    // A custom prefix changed back, or waybills printed for another day, may leave the counter on a
    // number in use; the number shown is always one the issue can take.
    auto free = numbering::firstFreeSequence(db, prefix, next);
    if (!free)
        return free.status();
    next = *free;
    // The stored prefix text is kept as it is when only the sequence moved; the number returned is
    // not used up, as the counter keeps it as the next value.
    if (!samePrefix || next != counter->next)
        if (Status st = numbering::writeCounter(db, *counter, next, samePrefix ? counter->prefix : prefix);
            !st)
            return st;
    if (Status st = tx.commit(); !st)
        return st;
    return QString(prefix + numbering::sequencePart(next));
}

} // namespace

// The lambda keeps the last refreshOnce result, which is returned only when the retry reports
// success.
Result<QString> RefreshWaybillNumber(const Context &context)
{
    Result<QString> number = QString();
    const Status st = retryOnConflict(context.db(), [&] {
        number = refreshOnce(context);
        return number.status();
    });
    if (!st)
        return st;
    return number;
}

// The inner block ends the first transaction before RefreshWaybillNumber opens its own.
Result<QString> AdvanceWaybillNumber(const Context &context)
{
    const QSqlDatabase db = context.db();
    {
        WriteTransaction tx(db);
        if (Status st = tx.begin(); !st)
            return st;
        auto counter = numbering::readCounter(db);
        if (!counter)
            return counter.status();
        // With no counter row, nothing is bumped and the refresh creates the row.
        if (counter->exists) {
            if (Status st = numbering::writeCounter(db, *counter, counter->next + 1, counter->prefix); !st)
                return st;
        }
        if (Status st = tx.commit(); !st)
            return st;
    }
    return RefreshWaybillNumber(context);
}

} // namespace velquor
