/*
 * Provides the helpers the benchmark programs share: generateRegister fills the shd header table
 * and the shdsp line table with synthetic waybills in one write transaction, bestMs runs a
 * callable several times and keeps its fastest wall time, and require ends the process on a failed
 * Status. Both inserts are prepared once and rebound for every row. Each waybill's lines go in
 * before its header, because the header's charge is the sum of the lines. A failed insert returns
 * its error at once, so commit is never reached.
 */
#include "bench_data.h"

#include "core/data/sql.h"
#include "core/data/transaction.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace velquor::bench {

Status generateRegister(const QSqlDatabase &db, int waybills, int linesPerWaybill, const QDate &lastDay,
                        int shippers)
{
    // All rows go through this single transaction, which is committed only after the last header
    // is inserted.
    WriteTransaction tx(db);
    if (Status st = tx.begin(); !st)
        return st;
    QSqlQuery header(db);
    header.prepare(QStringLiteral(
        "INSERT INTO shd (送货单号, 日期, 状态, 客户名称, 送货地址, 联系电话, 始发站, 目的站, 收货人, 日期2, 预付, 到付, "
        "其它费用, 航空运费, 燃油附加费, 地面运费, 其它1费用, 其它2费用, 总金额, 收款方式) "
        "VALUES (?, ?, ?, ?, ?, ?, '深圳', '北京', ?, ?, 1, 0, 0, ?, 10, 5, 0, 0, ?, '现金')"));
    QSqlQuery line(db);
    line.prepare(QStringLiteral(
        "INSERT INTO shdsp (送货单号, id, 客户名称, 散数, 单位数量, 单位, 商品编号, 数量, 售价, 金额, 名称) "
        "VALUES (?, ?, ?, ?, ?, 'N', ?, ?, ?, ?, ?)"));
    // Two of the nine texts appear twice, so i % 9 gives those statuses twice as often as the
    // others.
    const QStringList statuses = {
        QStringLiteral("未打印"), QStringLiteral("已打印"), QStringLiteral("已打印"),
        QStringLiteral("已收款"), QStringLiteral("已收款"), QStringLiteral("已作废"),
        QStringLiteral("已签回"), QStringLiteral("已过账"), QStringLiteral("外发单")};
    const QStringList goods = {QStringLiteral("电子产品"),   QStringLiteral("服装"),
                               QStringLiteral("鲜活海产品"), QStringLiteral("印刷品"),
                               QStringLiteral("集成电路"),   QStringLiteral("药品")};
    const int perDay = 40;
    for (int i = 0; i < waybills; ++i) {
        // Numbers run backwards 40 per day: i = 85 is two days before lastDay with sequence 85 %
        // 40 + 1 = 6, so a lastDay of 2024-05-01 gives 202404290006.
        const QDate day = lastDay.addDays(-(i / perDay));
        const QString number = day.toString(QStringLiteral("yyyyMMdd")) +
                               QString::number(i % perDay + 1).rightJustified(4, u'0');
        // The shipper index is zero-padded to three digits (i = 7 gives 托运人007); shippers must be
        // positive, since it is the modulus.
        const QString shipper = QStringLiteral("托运人%1").arg(i % shippers, 3, 10, QChar(u'0'));
        double freight = 0;
        for (int l = 0; l < linesPerWaybill; ++l) {
            // Weight stays within 10..309 and rate within 4.5..8.5; for i = 1, l = 1 the weight is
            // 10 + 20 % 300 = 30, the rate 5.5 and the line amount 165.
            const double weight = 10 + (i * 7 + l * 13) % 300;
            const double rate = 4.5 + (l % 5);
            freight += weight * rate;
            // Values are bound by position and must follow the ten placeholders in order; 单位 is a
            // literal in the statement and takes no value.
            line.addBindValue(number);
            line.addBindValue(l + 1);
            line.addBindValue(shipper);
            line.addBindValue(1 + l % 4);
            line.addBindValue(weight - 1);
            line.addBindValue(QStringLiteral("SP%1").arg((i + l) % 2000, 4, 10, QChar(u'0')));
            line.addBindValue(weight);
            line.addBindValue(rate);
            line.addBindValue(weight * rate);
            line.addBindValue(goods[(i + l) % goods.size()]);
            if (!line.exec())
                return Status::failure(line.lastError().text());
        }
        // The header is bound after its lines because freight is their sum. 总金额 is freight + 15,
        // matching the fixed 燃油附加费 10 and 地面运费 5 in the statement.
        const QVariantList values = {number,
                                     day.toString(Qt::ISODate),
                                     statuses[i % statuses.size()],
                                     shipper,
                                     QStringLiteral("深圳市宝安区%1号").arg(i % 500),
                                     QStringLiteral("0755-%1").arg(27000000 + i % 500),
                                     QStringLiteral("收货人%1").arg(i % 900),
                                     day.addDays(1).toString(Qt::ISODate),
                                     freight,
                                     freight + 15};
        for (const QVariant &v : values)
            header.addBindValue(v);
        if (!header.exec())
            return Status::failure(header.lastError().text());
    }
    return tx.commit();
}

double bestMs(int repeats, const std::function<void()> &f)
{
    // Starting at 1e300 lets the first run replace it; with repeats of 0 or less, 1e300 is what
    // comes back.
    double best = 1e300;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        // nsecsElapsed / 1e6 gives milliseconds with a fraction, e.g. 1,234,567 ns is 1.234567 ms.
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

void require(const Status &status)
{
    if (status)
        return;
    std::fprintf(stderr, "%s\n", qPrintable(status.error()));
    // The process ends here with code 1, so callers never see a failed status come back.
    std::exit(1);
}

} // namespace velquor::bench
