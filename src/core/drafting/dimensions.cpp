/*
 * Computes piece volumes, volume weight and chargeable weight, formats sizes for print, and keeps
 * sizes per draft line in cust_sp_size and per waybill line in shdsp_size. The readers share
 * readSizes and describeRows. Each setter runs in a WriteTransaction: it deletes the line's old
 * rows, then writeSizes inserts the new list numbered 1..n. copyToWaybill moves a shipper's draft
 * sizes to a waybill with one INSERT…SELECT. Per-carrier divisors live in carrier_divisor, and a
 * carrier whose divisor equals defaultDivisor keeps no row there.
 */
#include "core/drafting/dimensions.h"

#include "core/data/sql.h"
#include "core/data/transaction.h"
#include "core/util/number_format.h"
#include "core/util/text.h"

#include <cmath>

namespace velquor::dimensions {
namespace {

// Shared by the INSERTs in writeSizes and copyToWaybill, so the values bound there must follow
// this order: 序号, then 件数, 长, 宽, 高.
const QString sizeColumns = QStringLiteral("序号, 件数, 长, 宽, 高");

// `where` is spliced in after FROM, so it carries the table name and its WHERE clause, e.g.
// "cust_sp_size WHERE id = ?". Ordering by 序号 returns the sizes in the order writeSizes numbered
// them.
Result<Sizes> readSizes(const QSqlDatabase &db, const QString &where, const QVariantList &args)
{
    auto query =
        sql::run(db, QStringLiteral("SELECT 件数, 长, 宽, 高 FROM %1 ORDER BY 序号").arg(where), args);
    if (!query)
        return query.status();
    Sizes out;
    while (query->next())
        out.append({query->value(0).toDouble(), query->value(1).toDouble(), query->value(2).toDouble(),
                    query->value(3).toDouble()});
    return out;
}

/// Writes `sizes` as the rows 1..n of a line whose key columns and values are given.
Status writeSizes(const QSqlDatabase &db, const QString &table, const QString &keys, const QVariantList &key,
                  const Sizes &sizes)
{
    // One placeholder per key value plus five for 序号 and the four numbers, e.g. the waybill key
    // {number, id} gives seven "?".
    const QString marks = QStringList(key.size() + 5, QStringLiteral("?")).join(u", ");
    // 序号 is n + 1, so rows are numbered 1..n in list order; an empty list inserts nothing and
    // succeeds.
    for (qsizetype n = 0; n < sizes.size(); ++n) {
        const Size &s = sizes[n];
        if (Status st = sql::exec(
                db,
                QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4)").arg(table, keys, sizeColumns, marks),
                key + QVariantList{int(n + 1), s.pieces, s.length, s.width, s.height});
            !st)
            return st;
    }
    return Status::success();
}

// The statement must select the line id first, then 件数, 长, 宽, 高. Rows are grouped by id in
// statement order, and a line with no size rows gets no entry.
Result<QHash<qint64, QString>> describeRows(const QSqlDatabase &db, const QString &statement,
                                            const QVariantList &args)
{
    auto query = sql::run(db, statement, args);
    if (!query)
        return query.status();
    QHash<qint64, Sizes> byLine;
    while (query->next())
        byLine[query->value(0).toLongLong()].append({query->value(1).toDouble(), query->value(2).toDouble(),
                                                     query->value(3).toDouble(), query->value(4).toDouble()});
    QHash<qint64, QString> out;
    for (auto it = byLine.cbegin(); it != byLine.cend(); ++it)
        out.insert(it.key(), describe(it.value()));
    return out;
}

} // namespace

// Each size adds pieces × length × width × height, e.g. 2 pieces of 60×40×30 give 144000 cm³; no
// sizes give 0.
double cubicCentimetres(const Sizes &sizes)
{
    double total = 0;
    for (const Size &s : sizes)
        total += s.pieces * s.length * s.width * s.height;
    return total;
}

// 144000 cm³ gives 0.144 m³.
double cubicMetres(const Sizes &sizes)
{
    return cubicCentimetres(sizes) / 1e6;
}

// A divisor of 0 or less yields 0 instead of dividing; 144000 cm³ / 6000 gives 24 kg.
double volumeWeight(const Sizes &sizes, double divisor)
{
    return divisor > 0 ? number::settle(cubicCentimetres(sizes) / divisor) : 0;
}

double chargeableWeight(double gross, const Sizes &sizes, double divisor)
{
    // Settled first, so that a weight the screen shows as 10.5 is not taken for 10.500000001.
    const double weight = number::settle(qMax(gross, volumeWeight(sizes, divisor)));
    // Doubling, rounding up and halving moves the weight up to the next half kilogram: 24.1 → 48.2
    // → 49 → 24.5, while 24 and 24.5 stay as they are. With gross 30 and a volume weight of 24,
    // the result is 30.
    return std::ceil(weight * 2) / 2;
}

// The volume total is rounded half-even to three decimals, so 2 pieces of 60×40×30 give
// "60×40×30cm×2；0.144m³".
QString describe(const Sizes &sizes)
{
    if (sizes.isEmpty())
        return {};
    QStringList parts;
    for (const Size &s : sizes)
        parts.append(QStringLiteral("%1×%2×%3cm×%4")
                         .arg(number::format(s.length), number::format(s.width), number::format(s.height),
                              number::format(s.pieces)));
    parts.append(number::format(text::roundHalfEven(cubicMetres(sizes), 3)) + QStringLiteral("m³"));
    return parts.join(QStringLiteral("；"));
}

// `!(v > 0)` also rejects NaN, and isfinite rejects infinity. The first bad row stops the check
// and is named 1-based.
Status check(const Sizes &sizes)
{
    for (qsizetype n = 0; n < sizes.size(); ++n) {
        const Size &s = sizes[n];
        for (double v : {s.pieces, s.length, s.width, s.height})
            if (!(v > 0) || !std::isfinite(v))
                return Status::failure(QStringLiteral("尺寸第%1行：件数、长、宽、高都应大于0。").arg(n + 1));
    }
    return Status::success();
}

Result<Sizes> ofDraftLine(const QSqlDatabase &db, qint64 id)
{
    return readSizes(db, QStringLiteral("cust_sp_size WHERE id = ?"), {id});
}

// Replacing means deleting then rewriting, so an empty list only clears the line's sizes. A failed
// step returns before commit.
Status setForDraftLine(const QSqlDatabase &db, qint64 id, const Sizes &sizes)
{
    WriteTransaction tx(db);
    Status st = tx.begin();
    if (st)
        st = sql::exec(db, QStringLiteral("DELETE FROM cust_sp_size WHERE id = ?"), {id});
    if (st)
        st = writeSizes(db, QStringLiteral("cust_sp_size"), QStringLiteral("id"), {id}, sizes);
    return st ? tx.commit() : st;
}

// One statement without its own transaction. The subquery finds the line ids through cust_sp, so
// it only works while the shipper's cust_sp rows still exist.
Status forgetDraftLinesOf(const QSqlDatabase &db, const QString &shipperName)
{
    return sql::exec(
        db,
        QStringLiteral("DELETE FROM cust_sp_size WHERE id IN (SELECT id FROM cust_sp WHERE 客户名称 = ?)"),
        {shipperName});
}

// Only lines with 数量 > 0 are copied. The waybill rows keep the draft line's id and 序号. Arguments
// bind in placeholder order: the waybill number, then the shipper.
Status copyToWaybill(const QSqlDatabase &db, const QString &number, const QString &shipperName)
{
    return sql::exec(
        db,
        QStringLiteral("INSERT INTO shdsp_size (送货单号, id, %1) SELECT ?, s.id, s.序号, s.件数, "
                       "s.长, s.宽, s.高 FROM cust_sp_size s INNER JOIN cust_sp l ON l.id = s.id "
                       "WHERE l.数量 > 0 AND l.客户名称 = ?")
            .arg(sizeColumns),
        {number, shipperName});
}

Result<Sizes> ofWaybillLine(const QSqlDatabase &db, const QString &number, qint64 id)
{
    return readSizes(db, QStringLiteral("shdsp_size WHERE 送货单号 = ? AND id = ?"), {number, id});
}

Status setForWaybillLine(const QSqlDatabase &db, const QString &number, qint64 id, const Sizes &sizes)
{
    WriteTransaction tx(db);
    Status st = tx.begin();
    if (st)
        st = forgetWaybillLines(db, number, id);
    if (st)
        st =
            writeSizes(db, QStringLiteral("shdsp_size"), QStringLiteral("送货单号, id"), {number, id}, sizes);
    return st ? tx.commit() : st;
}

// A negative id, the default -1, drops every line of the waybill.
Status forgetWaybillLines(const QSqlDatabase &db, const QString &number, qint64 id)
{
    if (id < 0)
        return sql::exec(db, QStringLiteral("DELETE FROM shdsp_size WHERE 送货单号 = ?"), {number});
    return sql::exec(db, QStringLiteral("DELETE FROM shdsp_size WHERE 送货单号 = ? AND id = ?"),
                     {number, id});
}

// Ordering by id, then 序号, makes each line's description list its sizes in row order.
Result<QHash<qint64, QString>> describeWaybill(const QSqlDatabase &db, const QString &number)
{
    return describeRows(
        db,
        QStringLiteral("SELECT id, 件数, 长, 宽, 高 FROM shdsp_size WHERE 送货单号 = ? ORDER BY id, 序号"),
        {number});
}

// An empty id list returns an empty hash without running a query, so no IN list with zero values
// is ever built; otherwise there is one "?" per id.
Result<QHash<qint64, QString>> describeDraftLines(const QSqlDatabase &db, const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return QHash<qint64, QString>();
    QVariantList args;
    for (qint64 id : ids)
        args.append(id);
    return describeRows(
        db,
        QStringLiteral("SELECT id, 件数, 长, 宽, 高 FROM cust_sp_size WHERE id IN (%1) ORDER BY id, 序号")
            .arg(QStringList(ids.size(), QStringLiteral("?")).join(u", ")),
        args);
}

// The carrier name is trimmed as setDivisor trims it. A stored value that converts to 0 or less, a
// null included, falls back to defaultDivisor.
Result<double> divisorFor(const QSqlDatabase &db, const QString &carrier)
{
    auto divisor = sql::scalar(db, QStringLiteral("SELECT 除数 FROM carrier_divisor WHERE 承运人 = ?"),
                               {text::trimmed(carrier)});
    if (!divisor)
        return divisor.status();
    const double d = divisor->toDouble();
    return d > 0 ? d : defaultDivisor;
}

Status setDivisor(const QSqlDatabase &db, const QString &carrier, double divisor)
{
    const QString name = text::trimmed(carrier);
    // Zero, negative, NaN and infinite divisors are refused before anything is written.
    if (!(divisor > 0) || !std::isfinite(divisor))
        return Status::failure(QStringLiteral("体积重除数应大于0。"));
    WriteTransaction tx(db);
    Status st = tx.begin();
    if (st)
        st = sql::exec(db, QStringLiteral("DELETE FROM carrier_divisor WHERE 承运人 = ?"), {name});
    // The old row is always deleted first, so a carrier has at most one row. Setting
    // defaultDivisor only deletes, and divisorFor then falls back to the default.
    if (st && divisor != defaultDivisor)
        st = sql::exec(db, QStringLiteral("INSERT INTO carrier_divisor (承运人, 除数) VALUES (?, ?)"),
                       {name, divisor});
    return st ? tx.commit() : st;
}

} // namespace velquor::dimensions
