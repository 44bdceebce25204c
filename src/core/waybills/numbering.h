#pragma once

#include "core/data/dialect.h"
#include "core/util/result.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace velquor {

class CompanyProfile;
class Context;

/// The print-date text of the drafting page: yyyy年MM月dd日.
QString ShowPrintDate(const QDate &date);

/// Works out the next waybill number for today's prefix, brings the counter in djno up to date
/// (restart at 1 on a new prefix, follow today's highest number otherwise, then pass over numbers
/// already in the register) and returns the number. Runs as one write transaction, so two copies
/// of the program never interleave their updates.
Result<QString> RefreshWaybillNumber(const Context &context);

/// Adds 1 to the counter, then refreshes; returns the next number.
Result<QString> AdvanceWaybillNumber(const Context &context);

namespace numbering {

/// The one djno row; `exists` is false when the table is empty.
struct Counter
{
    bool exists = false;
    qint64 rowId = 0;
    QString prefix;  ///< 送货单日期: the prefix the counter runs for, as stored
    qint64 next = 0; ///< 送货单号: the sequence the next waybill takes
};

Result<Counter> readCounter(const QSqlDatabase &db);
/// Stores the next sequence value, creating the row (with `prefix`) when there is none.
Status writeCounter(const QSqlDatabase &db, const Counter &counter, qint64 next, const QString &prefix);

/// The first sequence from `from` on whose number (prefix + sequence part) is not in the register.
Result<qint64> firstFreeSequence(const QSqlDatabase &db, const QString &prefix, qint64 from);

/// The number prefix on `today`: yyyyMM, yyyyMMdd or the custom text as entered, by 月天格式.
QString prefixFor(const CompanyProfile &profile, const QDate &today);

/// The sequence part of counter value `n`: four digits, zero-padded, below 10000; all digits above.
QString sequencePart(qint64 n);

/// The sequence that follows `prefix` in `number`, when everything after the prefix is digits.
std::optional<qint64> sequenceAfter(const QString &number, const QString &prefix);

/// The message of a text that does not convert to an integer.
QString notAnIntegerMessage(const QString &s);

/// The statement that finds today's highest number of a prefix (binds: ISO date, then
/// dialect::prefixedNumberValues()); exposed so that its query plan can be checked.
QString highestTodayStatement(dialect::Engine engine);

} // namespace numbering
} // namespace velquor
