/*
 * Checks that text still being typed counts when a command needs it, and that a refused keystroke
 * brings one error message. Each test builds a Fixture with one shipper Acme, one goods line of
 * amount 30, the default print templates, and the main window. The window uses scripted dialogs
 * that record messages and printed PDFs. The printing test looks for the typed consignee in the
 * printed PDF text and in the shd and cust rows.
 */
#include "app/drafting/goods_grid.h"
#include "core/drafting/draft_lines.h"
#include "core/drafting/shipper_tree.h"
#include "core/session/session.h"
#include "print/default_templates.h"
#include "support/main_window.h"
#include "support/scripted_dialogs.h"
#include "support/temp_session.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace velquor;

namespace {

/// The main window on one shipper with one goods line, shown and active.
struct Fixture
{
    // The shipper, its line and the templates are in place before the window opens; qFatal ends
    // the run at once if a setup step fails.
    Fixture()
    {
        const QSqlDatabase db = t.session->db();
        if (!shipper_tree::addShipper(db, 0, QStringLiteral("Acme")))
            qFatal("cannot add the shipper");
        testing::execOrFail(
            db,
            "INSERT INTO cust_sp (客户名称, 散数, 数量, 售价, 金额, 名称) VALUES ('Acme', 2, 10, 3, 30, 'BOOKS')");
        if (!print::installDefaultTemplates(t.dir.path()))
            qFatal("cannot install the templates");
        window = testing::openMainWindow(*t.session, dialogs, QSize(1400, 900));
    }
    QLineEdit *box(const char *name) const { return window->findChild<QLineEdit *>(name); }
    QVariant scalar(const QString &statement) const
    {
        return testing::scalarOrFail(t.session->db(), statement);
    }

    testing::TempSession t;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;
};

// Writes the PDF bytes to a temporary file and returns what pdftotext prints on standard output,
// waiting up to 60 seconds. A failed write, or a run that prints nothing, gives an empty string,
// so the caller's contains check then fails.
QString pdfText(const QByteArray &pdf)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("printed.pdf"));
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    file.close();
    QProcess p;
    p.start("pdftotext", {file.fileName(), "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestDraftPendingEdits : public QObject
{
    Q_OBJECT
private slots:
    // Both shortcuts must print exactly once; the direct column tells the preview path (Alt+V)
    // from printing straight to the printer (Alt+P).
    void printingCommandsTakeTheBoxStillBeingTyped_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("direct");
        QTest::newRow("Alt+V") << int(Qt::Key_V) << false;
        QTest::newRow("Alt+P") << int(Qt::Key_P) << true;
    }

    void printingCommandsTakeTheBoxStillBeingTyped()
    {
        QFETCH(int, key);
        QFETCH(bool, direct);
        Fixture f;
        QLineEdit *consignee = f.box("shrname");
        consignee->setFocus();
        QTest::keyClicks(consignee, "ZHANGSAN");
        QTest::keyClick(consignee, Qt::Key(key), Qt::AltModifier);
        QTRY_COMPARE(f.dialogs.printed.size(), 1);
        QCOMPARE(f.dialogs.printed[0].direct, direct);
        QCOMPARE(QApplication::focusWidget(), consignee);
        QVERIFY2(pdfText(f.dialogs.printed[0].pdf).contains("ZHANGSAN"),
                 "the paper lacks the typed consignee");
        QCOMPARE(f.scalar("SELECT 收货人 FROM shd").toString(), QString("ZHANGSAN"));
        QCOMPARE(f.scalar("SELECT 收货人 FROM cust").toString(), QString("ZHANGSAN"));
    }

    // Select-all then "1e" gives one message even with messages taking focus. The 2 makes "1e2",
    // which reads as 100, so Tab adds no second message and the total is the line's 30 plus 100 =
    // 130.
    void aBadKeystrokeShowsOneErrorBox()
    {
        Fixture f;
        f.dialogs.messagesTakeFocus = true;
        QLineEdit *fuel = f.box("ryfjh");
        fuel->setFocus();
        fuel->selectAll();
        QTest::keyClicks(fuel, "1e");
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(QApplication::focusWidget(), fuel);
        QTest::keyClick(fuel, Qt::Key_2);
        QTest::keyClick(fuel, Qt::Key_Tab);
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.box("zje")->text(), QString("130"));
        QCOMPARE(f.scalar("SELECT 燃油附加费 FROM cust").toDouble(), 100.0);

        // The same in a number cell of the goods grid.
        auto *grid = f.window->findChild<GoodsGrid *>("hgrid");
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, DraftLines::columnIndex(QStringLiteral("数量"))));
        // The "x" opens a cell editor, so Return goes to the focused widget. QTRY waits for the
        // message, the 50 ms pause checks that no second one follows, and the weight stays 10.
        QTest::keyClicks(grid, "x");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(f.dialogs.messages.size(), 2);
        QTest::qWait(50);
        QCOMPARE(f.dialogs.messages.size(), 2);
        QCOMPARE(f.t.session->draftLines().value(0, "数量").toDouble(), 10.0);
    }
};

QTEST_MAIN(TestDraftPendingEdits)
#include "test_draft_pending_edits.moc"
