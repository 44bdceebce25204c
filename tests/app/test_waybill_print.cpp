#include "app/print/designer_item.h"
#include "app/print/print_preview_dialog.h"
#include "app/print/waybill_designer.h"
#include "print/default_templates.h"
#include "print/template_file.h"
#include "print/waybill_template.h"
#include "support/scripted_dialogs.h"
#include "support/temp_session.h"

#include <QDoubleSpinBox>
#include <QFile>
#include <QListWidget>
#include <QTest>

using namespace velquor;

class TestWaybillPrint : public QObject
{
    Q_OBJECT
private slots:
    void designerMovesRestylesAndSaves()
    {
        testing::TempSession t;
        ScriptedDialogs dialogs;
        QVERIFY(print::installDefaultTemplates(t.session->dataDir()));
        dialogs.onExec = [&](QDialog *d) {
            auto *designer = qobject_cast<WaybillDesigner *>(d);
            if (!designer)
                return int(QDialog::Rejected);
            // Choosing in the list selects on the sheet; geometry goes to the current object.
            auto *list = designer->findChild<QListWidget *>("objectList");
            list->setCurrentItem(list->findItems("tyr　", Qt::MatchStartsWith).first());
            designer->findChild<QDoubleSpinBox *>("xSpin")->setValue(50);
            designer->findChild<QDoubleSpinBox *>("sizeSpin")->setValue(12);
            designer->findChild<QDoubleSpinBox *>("offsetYSpin")->setValue(-2.5);
            designer->preview();
            designer->reject(); // modified: asks, and the queued Yes saves
            return int(QDialog::Rejected);
        };
        dialogs.answers.enqueue(true);
        openWaybillDesigner(*t.session, dialogs, nullptr);
        QCOMPARE(dialogs.questionsAsked, QStringList{"提单格式已修改，是否保存？"});
        QCOMPARE(dialogs.lastMessage(), QString("提单格式已保存!"));
        QCOMPARE(dialogs.printed.size(), 1);
        QVERIFY(dialogs.printed[0].pdf.startsWith("%PDF"));

        const auto saved = print::waybill_template::load(t.session->dataDir());
        QVERIFY2(saved, qPrintable(saved.error()));
        QCOMPARE(saved->find("tyr")->box.x(), 50.0);
        QCOMPARE(saved->find("tyr")->font.pointSize, 12.0);
        QCOMPARE(saved->find("tydz")->font.pointSize, 9.0);
        QCOMPARE(saved->offset, QPointF(0, -2.5));
    }

    void brokenTemplateCanBeReplacedByTheShippedOne()
    {
        testing::TempSession t;
        ScriptedDialogs dialogs;
        const QString path = print::waybill_template::path(t.session->dataDir());
        QVERIFY(print::installDefaultTemplates(t.session->dataDir()));
        QFile broken(path);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("{ not json");
        broken.close();
        dialogs.answers.enqueue(true);
        dialogs.onExec = [](QDialog *d) {
            auto *designer = qobject_cast<WaybillDesigner *>(d);
            if (designer && designer->isModified())
                designer->save();
            return int(QDialog::Rejected);
        };
        openWaybillDesigner(*t.session, dialogs, nullptr);
        QVERIFY(dialogs.questionsAsked.first().contains("格式错误"));
        QVERIFY(print::waybill_template::load(t.session->dataDir()));
    }

    void previewSavesThePrintAsPdf()
    {
        QTemporaryDir dir;
        QVERIFY(print::installDefaultTemplates(dir.path()));
        auto page = print::waybill_template::prepare(dir.path(), print::waybill_template::sampleValues());
        QVERIFY2(page, qPrintable(page.error()));
        ScriptedDialogs dialogs;
        PrintPreviewDialog preview(page->job("空运提单 202405010007"), dialogs);
        dialogs.files.enqueue(dir.filePath("提单"));
        preview.saveAsPdf();
        QFile pdf(dir.filePath("提单.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.readAll().startsWith("%PDF"));
        QVERIFY(dialogs.lastMessage().startsWith("已保存为PDF文件"));
    }
};

QTEST_MAIN(TestWaybillPrint)
#include "test_waybill_print.moc"
