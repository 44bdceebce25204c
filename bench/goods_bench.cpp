// A catalogue of 50,000 goods over 200 shippers: the first screen of the catalogue's list (all
// goods, and one shipper's), each keystroke of the search, and reading every row (the export).
#include "bench_data.h"

#include "core/data/sql.h"
#include "core/data/transaction.h"
#include "core/goods/goods_list.h"
#include "core/session/session.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace velquor;
using namespace Qt::Literals::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    auto session = Session::open({dir.path(), true, nullptr});
    if (!session) {
        std::fprintf(stderr, "%s\n", qPrintable(session.error()));
        return 1;
    }
    Session &s = **session;
    const int goodsCount = 50000;
    {
        const QStringList names = {u"纸箱"_s, u"服装"_s, u"电子产品"_s, u"螺丝"_s,
                                   u"茶叶"_s, u"陶瓷"_s, u"玩具"_s,     u"灯具"_s};
        const QStringList pinyin = {u"ZX"_s, u"FZ"_s, u"DZCP"_s, u"LS"_s, u"CY"_s, u"TC"_s, u"WJ"_s, u"DJ"_s};
        const QStringList kinds = {u"包装"_s, u"纺织"_s, u"电子"_s, u"五金"_s, u"食品"_s};
        // All 50,000 goods are inserted in one transaction, committed after the loop.
        WriteTransaction tx(s.db());
        bench::require(tx.begin());
        // Row i = 3 gets 编号 4, 客户3, code 69 + the eleven-digit 00000023757, name 螺丝3 and 拼音码 LS3;
        // with i % 200 each of the 200 shippers owns 250 goods.
        for (int i = 0; i < goodsCount; ++i) {
            const int n = i % names.size();
            bench::require(sql::exec(
                s.db(),
                u"INSERT INTO sp (编号, 客户名称, 商品编号, 名称, 类别, 规格型号, 单位, 售价, 单位数量, 拼音码, 五笔码) "
                u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                {i + 1, u"客户%1"_s.arg(i % 200),
                 u"69%1"_s.arg((i * 7919) % 10000000000LL, 11, 10, QChar(u'0')),
                 QString(names[n] + QString::number(i % 977)), kinds[i % kinds.size()],
                 u"规格%1"_s.arg(i % 50), u"件"_s, 1.0 + i % 100, 1.0 + i % 9,
                 QString(pinyin[n] + QString::number(i % 977)), u"WB"_s}));
        }
        bench::require(tx.commit());
    }
    GoodsList list(s);

    // An empty shipper name lists every good.
    const double all = bench::bestMs(5, [&] { bench::require(list.showList({})); });
    std::printf("first screen, all %d goods by 商品编号: %.2f ms (%d rows read)\n", goodsCount, all,
                list.rowCount());

    // The setting is changed for every row of 销货单位 and the profile is reloaded before the
    // per-shipper lists below are timed.
    bench::require(sql::exec(s.db(), u"UPDATE 销货单位 SET 是否按客户 = 1"_s));
    bench::require(s.reloadProfile());
    // 客户7 owns the 250 goods with i % 200 == 7.
    const double one = bench::bestMs(5, [&] { bench::require(list.showList(u"客户7"_s)); });
    std::printf("first screen, one shipper's goods (是否按客户): %.2f ms (%d rows read)\n", one,
                list.rowCount());
    // No inserted shipper has this name; the generated names run from 客户0 to 客户199.
    const double none = bench::bestMs(5, [&] { bench::require(list.showList(u"无此客户"_s)); });
    std::printf("first screen, a shipper without goods: %.2f ms\n", none);

    // Typing 纸箱12 into the search box, one statement per keystroke, then a text nothing contains.
    double worst = 0;
    QString typed;
    // The text grows one key at a time (纸, 纸箱, 纸箱1, 纸箱12), and each prefix is timed as a whole
    // search, best of 5.
    for (const QString &key : {u"纸"_s, u"箱"_s, u"1"_s, u"2"_s}) {
        typed += key;
        const double ms = bench::bestMs(5, [&] { bench::require(list.search(typed)); });
        worst = std::max(worst, ms);
        std::printf("search \"%s\": %.2f ms (%d rows on the first page)\n", qPrintable(typed), ms,
                    list.rowCount());
    }
    const double missing = bench::bestMs(5, [&] { bench::require(list.search(u"不存在的商品"_s)); });
    std::printf("search with no match (a whole pass): %.2f ms\n", missing);
    const double cleared = bench::bestMs(5, [&] { bench::require(list.search({})); });
    std::printf("search box cleared: %.2f ms\n", cleared);
    // The slowest of the four keystrokes, the search with no match and the cleared search.
    std::printf("slowest keystroke: %.2f ms\n", std::max({worst, missing, cleared}));

    // The search is followed by fetchMore until canFetchMore turns false, so every match is read
    // and rowCount afterwards is the full count.
    const double every = bench::bestMs(3, [&] {
        bench::require(list.search(u"纸"_s));
        while (list.canFetchMore())
            list.fetchMore();
    });
    std::printf("every match of \"纸\" read (as the export does): %.1f ms (%d rows)\n", every,
                list.rowCount());
    const double everyAll = bench::bestMs(3, [&] {
        // The profile reload sits inside the timed lambda, so its cost is part of this figure.
        bench::require(s.reloadProfile());
        bench::require(list.search({}));
        while (list.canFetchMore())
            list.fetchMore();
    });
    // rowCount here is what the last timed run read.
    std::printf("all %d rows read: %.1f ms\n", list.rowCount(), everyAll);
    return 0;
}
