/*
 * Tests LabelWindow: how its print key checks the label count, the notice it raises for a goods
 * code that cannot be a barcode, and how its settings open the designer. goodsRecord inserts one
 * sp row and reads it back as a full QSqlRecord for setGoods. typeText sends characters one by one
 * to the focused widget. Each test reads its outcome back from ScriptedDialogs: messages, printed
 * jobs, or the dialogs passed to onExec.
 */
#include "app/print/print_preview_dialog.h"
#include "app/print/waybill_designer.h"
#include "app/refdata/label_window.h"
#include "support/scripted_dialogs.h"
#include "support/temp_session.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace velquor;
using namespace Qt::StringLiterals;

namespace {

/// The goods row as the goods list hands it over.
QSqlRecord goodsRecord(const QSqlDatabase &db, const QString &code)
{
    // Every goods row gets the same name, unit and price; only the code varies between tests.
    testing::execOrFail(db, u"INSERT INTO sp (商品编号, 名称, 单位, 售价) VALUES (?, ?, ?, ?)"_s,
                        {code, u"不锈钢螺丝"_s, u"盒"_s, 12.5});
    QSqlQuery q(db);
    q.prepare(u"SELECT * FROM sp WHERE 商品编号=?"_s);
    q.addBindValue(code);
    // qFatal because this helper runs outside a test function, where QVERIFY cannot be used.
    if (!q.exec() || !q.next())
        qFatal("no goods row");
    return q.record();
}

/// Types `text` key by key into whatever has the focus, as a keyboard or an input method does.
void typeText(const QString &text)
{
    // Key_unknown with the character as event text lets widgets take characters that have no key
    // code, such as 五.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch),
                            Qt::NoModifier);
}

} // namespace

class TestLabelWindow : public QObject
{
    Q_OBJECT
private slots:
    void printKeyChecksTheCount_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: the preview opens
        QTest::newRow("empty") << QString() << u"请先输入打印条码数量!"_s;
        // A number with a fraction is refused with the same wording as letters, quoting what was
        // typed.
        QTest::newRow("fraction") << u"2.5"_s << u"打印条码数量“2.5”不是整数，请输入 1~60 的数字。"_s;
        QTest::newRow("letters") << u"五"_s << u"打印条码数量“五”不是整数，请输入 1~60 的数字。"_s;
        QTest::newRow("five") << u"5"_s << QString();
    }
    void printKeyChecksTheCount()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        testing::TempSession t;
        ScriptedDialogs dialogs;
        LabelWindow window(*t.session, dialogs);
        window.setGoods(goodsRecord(t.session->db(), u"0012"_s));
        window.show();
        // Waits for activation so the typed keys reach the count box.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *count = window.findChild<QLineEdit *>(u"fsedit"_s);
        count->setFocus();
        typeText(typed);
        // Confirms the text arrived before pressing the key; in the empty row the box stays empty.
        QCOMPARE(count->text(), typed);
        // Alt+P, the button's accelerator, from the count box; the button clicks a moment later.
        QTest::keyClick(count, Qt::Key_P, Qt::AltModifier);
        // QTRY_COMPARE waits for the delayed click; exactly one outcome, a message or a print,
        // must follow.
        QTRY_COMPARE(dialogs.messages.size() + dialogs.printed.size(), 1);
        if (message.isEmpty()) {
            QCOMPARE(dialogs.printed.size(), 1);
            QCOMPARE(dialogs.printed[0].title, u"商品条码 0012"_s);
            // The printed job carries PDF bytes, recognised by their "%PDF" header.
            QVERIFY(dialogs.printed[0].pdf.startsWith("%PDF"));
            return;
        }
        QCOMPARE(dialogs.lastMessage(), message);
        QCOMPARE(dialogs.messages.last().caption, u"信息"_s);
        QVERIFY(dialogs.printed.isEmpty());
        // After a refusal the focus is back in the count box so the user can correct it.
        QCOMPARE(QApplication::focusWidget(), count);
    }

    void previewNamesTheCodeThatCannotBeABarcode()
    {
        testing::TempSession t;
        ScriptedDialogs dialogs;
        LabelWindow window(*t.session, dialogs);
        window.setGoods(goodsRecord(t.session->db(), u"螺丝A1"_s));
        window.findChild<QLineEdit *>(u"fsedit"_s)->setText(u"3"_s);
        // Calls printLabels directly, skipping the key and the focus handling.
        window.printLabels();
        QCOMPARE(dialogs.printed.size(), 1);
        // A code such as 螺丝A1 cannot be a barcode, so the notice must name it.
        QVERIFY2(dialogs.printed[0].notice.contains(u"螺丝A1"_s), qPrintable(dialogs.printed[0].notice));
        // The real preview shows that notice above the pages.
        print::PrintJob job;
        job.title = u"商品条码"_s;
        job.notice = dialogs.printed[0].notice;
        job.paint = [](QPagedPaintDevice &, const print::PaintOptions &) {};
        PrintPreviewDialog preview(job, dialogs);
        auto *notice = preview.findChild<QLabel *>(u"noticeLabel"_s);
        QCOMPARE(notice->text(), job.notice);
        // isHidden rather than isVisible: the preview is never shown, so isVisible would be false
        // anyway.
        QVERIFY(!notice->isHidden());
    }

    void settingsOpenTheDesignerOnTheLabelTemplate()
    {
        testing::TempSession t;
        ScriptedDialogs dialogs;
        LabelWindow window(*t.session, dialogs);
        QString title;
        int objects = 0;
        // Each dialog run through exec is handed here; rejecting it means nothing from the
        // designer is saved.
        dialogs.onExec = [&](QDialog *d) {
            if (auto *designer = qobject_cast<WaybillDesigner *>(d)) {
                title = designer->windowTitle();
                objects = designer->findChild<QListWidget *>(u"objectList"_s)->count();
            }
            return int(QDialog::Rejected);
        };
        window.openDesigner();
        QCOMPARE(title, u"条码设置"_s);
        // The label template's designer is expected to list 300 objects.
        QCOMPARE(objects, 300);
    }
};

QTEST_MAIN(TestLabelWindow)
#include "test_label_window.moc"
