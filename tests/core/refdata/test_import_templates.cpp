/*
 * Checks the spreadsheet import templates. import_templates writes one .xlsx per import target
 * into a folder of the data directory, along with sample rows. For every target, importing its
 * installed template must add exactly the two sample rows, and tableRows() reads them back for
 * comparison. Other tests check that a template saved under another name still imports, and that
 * install() does not overwrite files already in the folder.
 */
#include "core/data/sql.h"
#include "core/refdata/import_template.h"
#include "core/refdata/spreadsheet_import.h"
#include "core/util/number_format.h"
#include "support/temp_session.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace velquor;
using namespace Qt::StringLiterals;

namespace {

/// The imported columns of every row of the target's table, numbers in general format.
QList<QStringList> tableRows(const QSqlDatabase &db, const ImportTarget &target)
{
    // Reads the table with SELECT * and keeps only the target's imported columns, in the target's
    // order, so it matches sampleRows().
    QList<QStringList> out;
    auto rows = sql::rows(db, u"SELECT * FROM %1"_s.arg(target.table));
    // A query error comes back as a one-row list holding the message, so the comparison fails and
    // shows it.
    if (!rows)
        return {{rows.error()}};
    for (const QVariantMap &row : *rows) {
        QStringList cells;
        for (const QString &c : target.columns) {
            const QVariant v = row.value(c);
            // Doubles are formatted with number::format so that, for example, 12.5 compares with
            // the sample's text.
            cells.append(v.typeId() == QMetaType::Double ? number::format(v.toDouble()) : v.toString());
        }
        out.append(cells);
    }
    return out;
}

} // namespace

class TestImportTemplates : public QObject
{
    Q_OBJECT
private slots:
    void everyFormatImportsItsSampleRows_data()
    {
        QTest::addColumn<QString>("table");
        // One data row per import target, named after its table.
        for (const ImportTarget &t : importTargets())
            QTest::newRow(qPrintable(t.table)) << t.table;
    }

    void everyFormatImportsItsSampleRows()
    {
        QFETCH(QString, table);
        testing::TempSession t;
        // The table name comes from importTargets(), so the lookup is not expected to return null.
        const ImportTarget &target = *findImportTarget(table);
        QVERIFY(import_templates::install(t.session->dataDir()));
        const QString path = QDir(import_templates::folder(t.session->dataDir()))
                                 .filePath(import_templates::baseName(target) + u".xlsx"_s);
        QVERIFY2(QFile::exists(path), qPrintable(path));

        const QSqlDatabase &db = t.session->db();
        // The table is emptied first so the count of added rows and the comparison see only the
        // template's rows.
        testing::execOrFail(db, u"DELETE FROM %1"_s.arg(table));
        const auto outcome = importSpreadsheet(db, target, path);
        QVERIFY2(outcome, qPrintable(outcome.error()));
        QCOMPARE(outcome->added, 2);
        QCOMPARE(tableRows(db, target), import_templates::sampleRows(target));
    }

    void formatUnderAnotherNameImports()
    {
        // The import reads the sheet named like the file, so a format written as 新目的站.xlsx
        // carries the sheet 新目的站.
        testing::TempSession t;
        // The file name sets the sheet name, here 新目的站, and importing reads that sheet back.
        const QString path = t.dir.filePath(u"新目的站.xlsx"_s);
        const ImportTarget &target = *findImportTarget(u"mdz"_s);
        QVERIFY(import_templates::write(target, path));
        const auto outcome = importSpreadsheet(t.session->db(), target, path);
        QVERIFY2(outcome, qPrintable(outcome.error()));
        QCOMPARE(outcome->added, 2);
        // Writing a template with an .xls name is refused.
        QVERIFY(!import_templates::write(target, t.dir.filePath(u"目的站.xls"_s)));
    }

    void installKeepsFilesAlreadyThere()
    {
        testing::TempSession t;
        const QString dir = import_templates::folder(t.session->dataDir());
        QVERIFY(QDir().mkpath(dir));
        // A file with a template's name but contents set by the test, standing in for a user's
        // edited copy.
        const QString mine = QDir(dir).filePath(u"航班.xlsx"_s);
        QFile file(mine);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("changed by the user");
        file.close();
        QVERIFY(import_templates::install(t.session->dataDir()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("changed by the user"));
        // The user's file keeps its own bytes, and the folder still ends with exactly one .xlsx
        // per import target.
        QCOMPARE(QDir(dir).entryList({u"*.xlsx"_s}).size(), importTargets().size());
    }
};

QTEST_GUILESS_MAIN(TestImportTemplates)
#include "test_import_templates.moc"
