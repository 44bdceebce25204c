/*
 * Checks importSpreadsheet across file formats and target tables, using fixtures from
 * VELQUOR_FIXTURES and files written on the spot. init() gives every test function, and every data
 * row, its own TempSession, and cleanup() discards it. contents() reads the imported rows back in
 * insertion order as one string. The tests cover duplicate and blank rows, column order, number
 * and code handling, failures that must add nothing and must say where they happened, and the
 * velquor-cli "import" command.
 */
#include "core/data/sql.h"
#include "core/refdata/spreadsheet_import.h"
#include "core/reports/spreadsheet_export.h"
#include "support/temp_session.h"

#include <QFile>
#include <QProcess>
#include <QStandardItemModel>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace velquor;
using namespace velquor::testing;
using namespace Qt::StringLiterals;

namespace {

QString fixture(const QString &name)
{
    // Fixtures live in the "import" folder under the directory that VELQUOR_FIXTURES names.
    return qEnvironmentVariable("VELQUOR_FIXTURES") + u"/import/"_s + name;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFixture(const QString &name)
{
    QFile file(fixture(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

/// Rows of `columns` from `table` in insertion order, cells joined by '|', rows by ';'.
QString contents(const QSqlDatabase &db, const QString &table, const QString &columns)
{
    auto rows = sql::rows(db, u"SELECT %1 FROM %2 ORDER BY rowid"_s.arg(columns, table));
    if (!rows)
        return rows.error();
    QStringList out;
    for (const QVariantMap &row : *rows) {
        QStringList cells;
        // The column list is split on commas and each name trimmed, so "目的站, 三字码" works. NULL is
        // written as "NULL" so it differs from an empty text.
        for (const QString &c : columns.split(u','))
            cells.append(row.value(c.trimmed()).isNull() ? u"NULL"_s : row.value(c.trimmed()).toString());
        out.append(cells.join(u'|'));
    }
    return out.join(u';');
}

/// An .xlsx whose texts are stored inline, as a streaming writer (our export) stores them.
QByteArray inlineStringWorkbook()
{
    QTemporaryDir dir;
    QStandardItemModel model(1, 2);
    model.setData(model.index(0, 0), u"北京"_s);
    model.setData(model.index(0, 1), u"PEK"_s);
    const QString path = dir.filePath(u"x.xlsx"_s);
    if (!ExportGridToSpreadsheet(u"目的站"_s, model, {0, 1}, {u"目的站"_s, u"三字码"_s}, path).ok())
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Seventeen columns, A to Q. 售价 is the tenth column, so a fault in it on row 3 is reported as J3.
const QStringList goodsHeader = {u"客户名称"_s, u"商品编号"_s, u"名称"_s, u"类别"_s,     u"规格型号"_s,
                                 u"单位"_s,     u"单位数量"_s, u"折扣"_s, u"进价"_s,     u"售价"_s,
                                 u"产地"_s,     u"含税单价"_s, u"库存"_s, u"库存下限"_s, u"库存上限"_s,
                                 u"拼音码"_s,   u"五笔码"_s};

} // namespace

class TestSpreadsheetImport : public QObject
{
    Q_OBJECT

private slots:
    // Each test function gets its own session, so rows from one test never reach another.
    void init()
    {
        m_temp = std::make_unique<TempSession>();
        m_db = m_temp->session->db();
    }
    void cleanup()
    {
        // The database handle is released before the session that owns it is destroyed.
        m_db = {};
        m_temp.reset();
    }

    void formats_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("csvBytes"); // when set, the file is written from these
        const QString csv = QString::fromUtf8(readFixture(u"目的站.csv"_s));
        QTest::newRow("xls") << fixture(u"目的站.xls"_s) << QByteArray();
        QTest::newRow("xlsx") << fixture(u"目的站.xlsx"_s) << QByteArray();
        QTest::newRow("ods") << fixture(u"目的站.ods"_s) << QByteArray();
        QTest::newRow("csv utf-8") << fixture(u"目的站.csv"_s) << QByteArray();
        // A UTF-8 BOM in front of the fixture's text. The GBK row re-encodes the same text with
        // CRLF line ends. Both are written to a file named 目的站.csv before the test runs.
        QTest::newRow("csv utf-8 bom") << QString() << QByteArray("\xEF\xBB\xBF" + csv.toUtf8());
        QStringEncoder gbk("GBK");
        QTest::newRow("csv gbk, crlf")
            << QString() << QByteArray(gbk(QString(csv).replace(u"\n"_s, u"\r\n"_s)));
    }

    // The first of a repeated key wins, a blank row is no record, a second import adds nothing.
    void formats()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, csvBytes);
        if (file.isEmpty()) {
            file = m_temp->dir.filePath(u"目的站.csv"_s);
            writeFile(file, csvBytes);
        }
        const ImportTarget &mdz = *findImportTarget(u"mdz"_s);
        auto first = importSpreadsheet(m_db, mdz, file);
        QVERIFY2(first, qPrintable(first.error()));
        // Three of the four non-blank rows are added and one is skipped as a repeated key. The
        // blank row is not counted at all. On the second import, all four rows already exist and
        // are skipped.
        QCOMPARE(first->added, 3);
        QCOMPARE(first->skipped, 1);
        QCOMPARE(contents(m_db, u"mdz"_s, u"目的站, 三字码"_s), u"北京|PEK;上海|SHA;广州|CAN"_s);

        auto again = importSpreadsheet(m_db, mdz, file);
        QVERIFY2(again, qPrintable(again.error()));
        QCOMPARE(again->added, 0);
        QCOMPARE(again->skipped, 4);
    }

    // Columns in any order, extra columns ignored, numbers as general text, a quote kept, and a
    // consignee present under another shipper blocks the row.
    void consignees()
    {
        // The existing 张三 row takes rowid order first and causes the file's own 张三 row, filed
        // under another shipper, to be skipped.
        execOrFail(m_db, u"INSERT INTO shr (收货人, 托运人) VALUES ('张三', '华强电子')"_s);
        auto outcome = importSpreadsheet(m_db, *findImportTarget(u"shr"_s), fixture(u"收货人.xls"_s));
        QVERIFY2(outcome, qPrintable(outcome.error()));
        QCOMPARE(outcome->added, 2);
        QCOMPARE(outcome->skipped, 1);
        QCOMPARE(contents(m_db, u"shr"_s, u"收货人, 地址, 邮编, 电话号码, 托运人"_s),
                 u"张三|NULL|NULL|NULL|华强电子;"
                 "李四|北京市朝阳区|100080|13800138000|华强电子;"
                 "O'Neil|London, UK|||华强电子"_s);
    }

    // Letter case does not make a new flight; a formula gives its stored result; codes stay text.
    void flights()
    {
        auto outcome = importSpreadsheet(m_db, *findImportTarget(u"kyhb"_s), fixture(u"航班.xlsx"_s));
        QVERIFY2(outcome, qPrintable(outcome.error()));
        QCOMPARE(outcome->skipped, 1);
        // Three rows read back in order: CZ3101, the formula's stored result 6, and the code 0800
        // with its leading zero kept.
        QCOMPARE(contents(m_db, u"kyhb"_s, u"航班"_s), u"CZ3101;6;0800"_s);
    }

    // The catalogue: numbers into number columns (empty stays empty), codes keep leading zeros,
    // the list order continues after the highest 编号; a header alone adds nothing.
    void goods()
    {
        // The existing 编号 7 makes the new rows take 8 and 9. "a1" repeats the existing key A1
        // regardless of case, and is the one row skipped.
        execOrFail(m_db, u"INSERT INTO sp (编号, 商品编号, 名称) VALUES (7, 'A1', '旧货')"_s);
        const QString path = m_temp->dir.filePath(u"货品.csv"_s);
        writeFile(path,
                  QStringList{goodsHeader.join(u','), u",00123,螺丝,五金,M3,个,100,,0.5,12.5,深圳,,,,,LS,"_s,
                              u"华强电子,a1,重复,,,,,,,,,,,,,,"_s, u"华强电子,B2,垫片,,,,,,,3,,,,,,,"_s}
                      .join(u'\n')
                      .toUtf8());
        const ImportTarget &sp = *findImportTarget(u"sp"_s);
        auto outcome = importSpreadsheet(m_db, sp, path);
        QVERIFY2(outcome, qPrintable(outcome.error()));
        QCOMPARE(outcome->added, 2);
        QCOMPARE(outcome->skipped, 1);
        // An empty number cell such as 库存 becomes NULL, while an empty text cell is stored as
        // empty text. Row 8's customer and row 9's 拼音码 show this.
        QCOMPARE(contents(m_db, u"sp"_s, u"编号, 客户名称, 商品编号, 单位数量, 售价, 库存, 拼音码"_s),
                 u"7|NULL|A1|NULL|NULL|NULL|NULL;8||00123|100|12.5|NULL|LS;9|华强电子|B2|NULL|3|NULL|"_s);
        // SQLite keeps what it is given: the number must arrive as one (a server's column is typed).
        if (!testing::TestDatabase::onServer())
            QCOMPARE(scalarOrFail(m_db, u"SELECT typeof(售价) FROM sp WHERE 编号 = 8"_s).toString(),
                     u"real"_s);

        // A file with a header and nothing else, ending in CRLF.
        writeFile(path, goodsHeader.join(u',').toUtf8() + "\r\n");
        auto headerOnly = importSpreadsheet(m_db, sp, path);
        QVERIFY2(headerOnly, qPrintable(headerOnly.error()));
        QCOMPARE(headerOnly->added, 0);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("table");
        // When the source column is empty, the bytes column supplies the whole file.
        QTest::addColumn<QString>("source");   // fixture copied to `name`, or empty
        QTest::addColumn<QByteArray>("bytes"); // else the file's bytes
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("where");

        QTest::newRow("sheet named otherwise")
            << u"mdz"_s << u"目的站.xls"_s << QByteArray() << u"stations.xls"_s
            << u"工作簿中没有名为“stations”的工作表"_s;
        QTest::newRow("name of four characters")
            << u"mdz"_s << u"目的站.xls"_s << QByteArray() << u".xls"_s << u"文件名去掉扩展名后为空"_s;
        QTest::newRow("missing column, found before any row")
            << u"mdz"_s << QString() << u"目的站\n北京\n上海\n"_s.toUtf8() << u"目的站.csv"_s
            << u"第1行没有“三字码”列"_s;
        QTest::newRow("garbage") << u"mdz"_s << QString()
                                 << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1garbage", 16)
                                 << u"目的站.xls"_s << u"不是可以读取的电子表格"_s;
        // Bytes that open like a zip archive, as an .xlsx does, but are no workbook.
        QTest::newRow("garbage zip") << u"mdz"_s << QString() << QByteArray("PK\x03\x04 not a workbook")
                                     << u"目的站.xlsx"_s << u"不是可以读取的电子表格"_s;
        // The test's own export stores texts inline, and the importer names this as the cause.
        QTest::newRow("texts stored inline")
            << u"mdz"_s << QString() << inlineStringWorkbook() << u"目的站.xlsx"_s << u"文字以内联方式保存"_s;
        QTest::newRow("formula error") << u"kyhb"_s << u"formula-error/航班.xlsx"_s << QByteArray()
                                       << u"航班.xlsx"_s << u"第3行，“航班”列（A3）：单元格是错误值"_s;
        // The bad value comes after a good row, yet the row count must not change, so the good row
        // is not kept either.
        QTest::newRow("text in a number column, after a good row")
            << u"sp"_s << QString()
            << (goodsHeader.join(u',') + u"\n,C1,好,,,,,,,1,,,,,,,\n,C2,坏,,,,,,,abc,,,,,,,\n"_s).toUtf8()
            << u"货品.csv"_s << u"第3行，“售价”列（J3）：“abc”不是数字"_s;
    }

    // Every failure adds nothing and ends in a line saying where.
    void failures()
    {
        QFETCH(QString, table);
        QFETCH(QString, source);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, where);
        const QString path = m_temp->dir.filePath(name);
        writeFile(path, source.isEmpty() ? bytes : readFixture(source));
        const auto count = [&] { return scalarOrFail(m_db, u"SELECT COUNT(*) FROM "_s + table).toInt(); };
        const int before = count();

        auto outcome = importSpreadsheet(m_db, *findImportTarget(table), path);
        QVERIFY(!outcome);
        // The message starts with invalidDataFileMessage() followed by '\r', and the last
        // '\r'-separated line must say where the fault is.
        QVERIFY2(outcome.error().startsWith(invalidDataFileMessage() + u'\r'), qPrintable(outcome.error()));
        QVERIFY2(outcome.error().section(u'\r', -1).contains(where), qPrintable(outcome.error()));
        QCOMPARE(count(), before);
    }

    void commandLine()
    {
        const QString cli = qEnvironmentVariable("VELQUOR_BIN_DIR") + u"/velquor-cli"_s;
        QStringList common{u"--data-dir"_s, m_temp->dir.path()};
        // When the session runs against a server, its URL is passed so the CLI imports into the
        // same database.
        if (const QString url = m_temp->database.url(); !url.isEmpty())
            common << u"--database"_s << url;

        QProcess ok;
        ok.start(cli, QStringList{u"import"_s, u"mdz"_s, fixture(u"目的站.xls"_s)} + common);
        QVERIFY(ok.waitForFinished());
        QCOMPARE(ok.exitCode(), 0);
        // On success, stdout carries only the added and skipped counts.
        QCOMPARE(QString::fromUtf8(ok.readAllStandardOutput()).trimmed(), u"added 3, skipped 1"_s);

        QProcess bad;
        bad.start(cli, QStringList{u"import"_s, u"kyhb"_s, fixture(u"formula-error/航班.xlsx"_s)} + common);
        QVERIFY(bad.waitForFinished());
        QCOMPARE(bad.exitCode(), 1);
        const QString error = QString::fromUtf8(bad.readAllStandardError());
        // A failed import exits with code 1, and stderr starts with the invalid-file line and
        // names the cell A3.
        QVERIFY2(error.startsWith(u"无效的数据文件,\n"_s) && error.contains(u"A3"_s), qPrintable(error));
    }

private:
    std::unique_ptr<TempSession> m_temp;
    QSqlDatabase m_db;
};

QTEST_GUILESS_MAIN(TestSpreadsheetImport)
#include "test_spreadsheet_import.moc"
