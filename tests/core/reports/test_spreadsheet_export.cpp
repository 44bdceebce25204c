/*
 * Tests ExportGridToSpreadsheet and its helpers by writing xlsx files into temporary folders and
 * reading the first sheet back with readFirstSheet. The tests cover cell layout and types, an
 * empty result, cancelling through the progress callback, converting Qt date formats to
 * spreadsheet formats, and the file names freshExportPath chooses.
 */
#include "core/reports/spreadsheet_export.h"
#include "core/util/text.h"
#include "support/xlsx_reader.h"

#include <QDir>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

using namespace velquor;
using namespace velquor::testing;
using namespace Qt::StringLiterals;

namespace {

/// Columns: 0 code (text), 1 name, 2 weight (number), 3 date (ISO text), 4 remark (hidden below).
std::unique_ptr<QStandardItemModel> goodsModel(int rows)
{
    // Every row holds the code "00123", whose leading zeros survive only as text, and a weight of
    // 12.5 + r. Row 0 holds a plain date and later rows a date with a time.
    auto model = std::make_unique<QStandardItemModel>(0, 5);
    for (int r = 0; r < rows; ++r) {
        QList<QStandardItem *> items;
        for (int c = 0; c < 5; ++c)
            items.append(new QStandardItem);
        items[0]->setData(u"00123"_s, Qt::EditRole);
        items[1]->setData(u"螺丝 M3"_s, Qt::EditRole);
        items[2]->setData(12.5 + r, Qt::EditRole);
        items[3]->setData(r == 0 ? u"2024-05-01"_s : u"2024-05-01 08:30:00"_s, Qt::EditRole);
        items[4]->setData(u"备注"_s, Qt::EditRole);
        model->appendRow(items);
    }
    return model;
}

QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

class TestSpreadsheetExport : public QObject
{
    Q_OBJECT

private slots:
    // Title in C1, titles without ASCII blanks in row 2, hidden columns left out and moved ones
    // followed, each cell keeping its type.
    void layoutAndTypes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"out.xlsx"_s);
        auto model = goodsModel(2);
        model->setData(model->index(1, 0), QVariant()); // an empty field stays an empty cell
        // shown lists model columns in display order, and titles pairs with it one for one; column
        // 4 is absent, so it is not written.
        const QList<int> shown{2, 0, 3, 1};             // weight moved first, remark hidden
        const QStringList titles{u"计费 重量"_s, u"商品 代号"_s, u"日期"_s, u"货物　品名"_s};
        const Status st = ExportGridToSpreadsheet(u"空运对账单"_s, *model, shown, titles, path);
        QVERIFY2(st, qPrintable(st.error()));
        QCOMPARE(filesIn(dir.path()), QStringList{u"out.xlsx"_s});

        const auto cells = readFirstSheet(path);
        const auto text = [&](const char *ref) -> QString {
            const XlsxCell c = cells.value(QString::fromLatin1(ref));
            return c.type + u':' + c.value;
        };
        QVERIFY(!cells.contains(u"A1"_s) && !cells.contains(u"B1"_s));
        QCOMPARE(text("C1"), u"inlineStr:空运对账单"_s);
        QCOMPARE(text("A2") + text("B2") + text("C2") + text("D2"),
                 u"inlineStr:计费重量inlineStr:商品代号inlineStr:日期inlineStr:货物　品名"_s);
        QVERIFY(!cells.contains(u"E2"_s) && !cells.contains(u"E3"_s));

        QCOMPARE(text("A3"), u"n:12.5"_s);
        QCOMPARE(text("B3"), u"inlineStr:00123"_s);
        QCOMPARE(text("C3"), u"n:45413"_s); // 2024-05-01 as a day number
        const QString dateFormat = spreadsheetDateFormat(text::shortDateFormat());
        QCOMPARE(cells.value(u"C3"_s).format, dateFormat);
        QCOMPARE(text("D3"), u"inlineStr:螺丝 M3"_s);

        QCOMPARE(text("A4"), u"n:13.5"_s);
        // The field cleared above leaves no cell at all, not an empty text.
        QVERIFY(!cells.contains(u"B4"_s));
        // 08:30 adds 8.5 hours, a fraction 8.5 / 24 of a day, to the day number; the time part
        // also extends the cell's format.
        QCOMPARE(cells.value(u"C4"_s).value.toDouble(), 45413 + 8.5 / 24);
        QCOMPARE(cells.value(u"C4"_s).format, dateFormat + u" hh:mm:ss"_s);
    }

    void emptyResultKeepsOnlyTheTitle()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"out.xlsx"_s);
        auto model = goodsModel(0);
        QVERIFY(ExportGridToSpreadsheet(u"货品资料"_s, *model, {0, 1}, {u"a"_s, u"b"_s}, path).ok());
        const auto cells = readFirstSheet(path);
        QCOMPARE(cells.keys(), QStringList{u"C1"_s});
        QCOMPARE(cells.value(u"C1"_s).value, u"货品资料"_s);
    }

    void cancelLeavesNoFile()
    {
        QTemporaryDir dir;
        auto model = goodsModel(3000);
        qint64 lastTotal = 0;
        const Status st =
            ExportGridToSpreadsheet(u"t"_s, *model, {0, 1, 2}, {u"a"_s, u"b"_s, u"c"_s},
                                    dir.filePath(u"out.xlsx"_s), [&](qint64 done, qint64 total) {
                                        lastTotal = total;
                                        return done < 1000;
                                    });
        QVERIFY(!st);
        QCOMPARE(lastTotal, 3000);
        // After a cancel the folder is empty: neither the target nor any working file is left.
        QCOMPARE(filesIn(dir.path()), QStringList());
    }

    void dateFormats_data()
    {
        QTest::addColumn<QString>("qt");
        QTest::addColumn<QString>("sheet");
        // M becomes m and MM becomes mm; text that is not a format code, such as 年, goes in double
        // quotes.
        QTest::newRow("C locale") << u"yyyy/M/d"_s << u"yyyy/m/d"_s;
        QTest::newRow("German") << u"dd.MM.yy"_s << u"dd.mm.yy"_s;
        QTest::newRow("Chinese words") << u"yyyy年M月d日"_s << u"yyyy\"年\"m\"月\"d\"日\""_s;
        // Qt's quoted text 'de' comes out with each of its characters quoted on its own.
        QTest::newRow("quoted text") << u"d 'de' MMMM"_s << u"d \"d\"\"e\" mmmm"_s;
    }

    void dateFormats()
    {
        QFETCH(QString, qt);
        QFETCH(QString, sheet);
        QCOMPARE(spreadsheetDateFormat(qt), sheet);
    }

    void freshNames()
    {
        QTemporaryDir dir;
        // The time is written into the name as yyyyMMdd-HHmmss, inside a 导出 subfolder of the given
        // folder.
        const QDateTime at(QDate(2026, 12, 12), QTime(15, 30, 12));
        auto first = freshExportPath(dir.path(), u"空运对账单"_s, at);
        QVERIFY(first);
        QCOMPARE(*first, dir.filePath(u"导出/空运对账单-20261212-153012.xlsx"_s));
        auto model = goodsModel(1);
        QVERIFY(ExportGridToSpreadsheet(u"空运对账单"_s, *model, {0}, {u"a"_s}, *first).ok());

        // Once the first name exists, the same time gives a -2 suffix instead of overwriting.
        auto second = freshExportPath(dir.path(), u"空运对账单"_s, at);
        QVERIFY(second);
        QCOMPARE(*second, dir.filePath(u"导出/空运对账单-20261212-153012-2.xlsx"_s));
        // Characters not allowed in file names, such as / and :, become _.
        QCOMPARE(QFileInfo(*freshExportPath(dir.path(), u"a/b:c"_s, at)).fileName(),
                 u"a_b_c-20261212-153012.xlsx"_s);
    }
};

QTEST_GUILESS_MAIN(TestSpreadsheetExport)
#include "test_spreadsheet_export.moc"
