// A shipper with 500 draft lines: opening it, and editing one line 1000 times through core
// (each edit writes the line and recomputes the footer sums the weight charge follows).
#include "bench_data.h"

#include "core/data/sql.h"
#include "core/data/transaction.h"
#include "core/drafting/draft_header.h"
#include "core/drafting/draft_lines.h"
#include "core/drafting/shipper_tree.h"
#include "core/session/session.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace velquor;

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
    // The id returned for the new top-level shipper 'Acme' is what header.load opens below.
    const qint64 psid = *shipper_tree::addShipper(s.db(), 0, QStringLiteral("Acme"));
    {
        // The 500 draft lines share the name 'Acme' with 售价 5 and 金额 five times 数量: row 0 has 数量 1
        // and 金额 5, row 499 has 500 and 2500.
        WriteTransaction tx(s.db());
        bench::require(tx.begin());
        for (int i = 0; i < 500; ++i)
            bench::require(sql::exec(
                s.db(),
                QStringLiteral(
                    "INSERT INTO cust_sp (客户名称, 散数, 数量, 售价, 金额, 名称) VALUES ('Acme', 1, ?, 5, ?, '货物')"),
                {i + 1.0, (i + 1.0) * 5}));
        bench::require(tx.commit());
    }
    DraftLines &lines = s.draftLines();
    DraftHeader &header = s.draftHeader();
    // Every sumsChanged copies the new charge into 航空运费 and posts the header, so each timed edit
    // also includes a header write.
    QObject::connect(&lines, &DraftLines::sumsChanged, &header, [&] {
        header.setValue(QStringLiteral("航空运费"), lines.sums().charge);
        bench::require(header.post());
    });
    const double open = bench::bestMs(5, [&] {
        // The header is loaded first because the lines are loaded by the shipper name it reads.
        bench::require(header.load(psid));
        bench::require(lines.load(header.shipperName()));
    });
    double total = 0;
    const double edits = bench::bestMs(3, [&] {
        for (int i = 0; i < 1000; ++i)
            bench::require(lines.setCell(250, QStringLiteral("数量"), QString::number(10 + i % 7)));
    });
    total = edits;
    std::printf("open shipper with 500 lines: %.2f ms\n", open);
    // The per-edit figure is the best run of 1000 edits divided by 1000.
    std::printf("1000 edits of one line: %.1f ms (%.3f ms per edit, sums and weight charge included)\n",
                total, total / 1000);
    return 0;
}
