#include "core/waybills/issued_waybill.h"
#include "print/template_file.h"
#include "print/waybill_template.h"
#include "support/temp_session.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace velquor;

namespace {

struct Run
{
    int exitCode;
    QString err;
};

Run cli(const QStringList &args)
{
    QProcess p;
    p.start(qEnvironmentVariable("VELQUOR_BIN_DIR") + "/velquor-cli", args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

/// One issued waybill with its lines stored out of id order.
void addWaybill(const QSqlDatabase &db)
{
    testing::execOrFail(db,
                        "INSERT INTO shd (送货单号, 日期, 状态, 客户名称, 始发站, 目的站, 预付, 到付, 总金额) "
                        "VALUES ('202405010007', '2024-05-01', '已收款', '华强电子有限公司', '深圳', '北京', 1, 0, 130)");
    for (const auto &[id, goods] : {std::pair{9, "电子元件"}, std::pair{4, "仪器配件"}})
        testing::execOrFail(db,
                            "INSERT INTO shdsp (送货单号, id, 散数, 单位数量, 数量, 售价, 金额, 名称) "
                            "VALUES ('202405010007', ?, 2, 18, 20, 6.5, 130, ?)",
                            {id, QString::fromUtf8(goods)});
}

QString pdfText(const QString &path)
{
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    p.waitForFinished(60000);
    // Some Han characters come out as Kangxi radicals; NFKC folds them back.
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

} // namespace

class TestPrintCommand : public QObject
{
    Q_OBJECT
private slots:
    void issuedWaybillLoadsWithLinesById()
    {
        testing::TempSession t;
        addWaybill(t.session->db());
        const auto w = IssuedWaybill::load(t.session->db(), "202405010007");
        QVERIFY2(w, qPrintable(w.error()));
        QCOMPARE(w->header.value("客户名称").toString(), QString("华强电子有限公司"));
        QCOMPARE(w->lines.size(), 2);
        QCOMPARE(w->lines[0].value("名称").toString(), QString("仪器配件"));
        QCOMPARE(IssuedWaybill::load(t.session->db(), "999").error(), QString("没有打印单号为“999”的空运单。"));
    }

    void printsThePdfAndLeavesTheStatus()
    {
        QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(), "pdftotext (poppler-utils) is needed");
        testing::TempSession t;
        addWaybill(t.session->db());
        const QString pdf = t.dir.filePath("out.pdf");
        const Run r = cli({"print", "202405010007", "--pdf", pdf, "--data-dir", t.dir.path()});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains("华强电子有限公司"), qPrintable(text));
        QVERIFY(text.contains("仪器配件") && text.contains("6.50") && text.contains("260.00"));
        QCOMPARE(testing::scalarOrFail(t.session->db(), "SELECT 状态 FROM shd").toString(), QString("已收款"));
        // The shipped template was installed on the way, and is never printed with its picture.
        QVERIFY(QFile::exists(print::waybill_template::path(t.dir.path())));
        QVERIFY(!text.contains("Shipper's Name"));
    }

    void failuresAreOneLineAndNonZero_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such number") << "number" << "没有打印单号为“123”的空运单。";
        QTest::newRow("malformed template") << "malformed" << "格式错误";
        QTest::newRow("template lacks an object") << "object" << "中没有对象“tyr”";
        QTest::newRow("pdf not writable") << "unwritable" << "不能写入文件";
        QTest::newRow("no data file") << "nodata" << "";
    }
    void failuresAreOneLineAndNonZero()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        testing::TempSession t;
        addWaybill(t.session->db());
        QString number = "202405010007", dataDir = t.dir.path(), pdf = t.dir.filePath("out.pdf");
        const QString tmplPath = print::waybill_template::path(dataDir);
        QVERIFY(cli({"print", number, "--pdf", pdf, "--data-dir", dataDir}).exitCode == 0);
        QFile::remove(pdf);
        if (fault == "number")
            number = "123";
        if (fault == "malformed") {
            QFile f(tmplPath);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{\"objects\": [");
        }
        if (fault == "object") {
            auto tmpl = print::loadTemplate(tmplPath);
            QVERIFY(tmpl);
            tmpl->objects.removeIf([](const print::TemplateObject &o) { return o.name == "tyr"; });
            QVERIFY(print::saveTemplate(*tmpl, tmplPath));
        }
        if (fault == "unwritable")
            pdf = t.dir.filePath("no/such/folder/out.pdf");
        if (fault == "nodata")
            dataDir = t.dir.filePath("empty");
        const Run r = cli({"print", number, "--pdf", pdf, "--data-dir", dataDir});
        QVERIFY(r.exitCode != 0);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(r.err.count(u'\n'), 1);
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(!QFile::exists(t.dir.filePath("empty/trfp.db")));
    }
};

QTEST_MAIN(TestPrintCommand)
#include "test_print_command.moc"
