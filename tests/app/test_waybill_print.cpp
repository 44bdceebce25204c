#include "app/print/calibration_dialog.h"
#include "app/print/designer_item.h"
#include "app/print/print_preview_dialog.h"
#include "app/print/waybill_designer.h"
#include "print/calibration.h"
#include "print/default_templates.h"
#include "print/template_file.h"
#include "print/waybill_print.h"
#include "print/waybill_template.h"
#include "support/pdf_words.h"
#include "support/scripted_dialogs.h"
#include "support/temp_session.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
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

    void calibrationSheetAndReadingsCalibrateOnePrinter()
    {
        testing::TempSession t;
        ScriptedDialogs dialogs;
        const QString dir = t.session->dataDir();
        QVERIFY(print::installDefaultTemplates(dir));
        QString label;
        dialogs.onExec = [&](QDialog *d) {
            if (auto *readings = qobject_cast<CalibrationDialog *>(d)) {
                // The printer put the crosses 2 mm right and 1 mm up: A (15, 15) at (17, 14).
                const auto set = [&](double ax, double ay, double cx, double cy) {
                    readings->findChild<QDoubleSpinBox *>("firstXSpin")->setValue(ax);
                    readings->findChild<QDoubleSpinBox *>("firstYSpin")->setValue(ay);
                    readings->findChild<QDoubleSpinBox *>("secondXSpin")->setValue(cx);
                    readings->findChild<QDoubleSpinBox *>("secondYSpin")->setValue(cy);
                };
                set(227, 184, 17, 14); // A and C mixed up: refused, the dialog stays open
                QTest::mouseClick(readings->findChild<QPushButton *>("okButton"), Qt::LeftButton);
                if (readings->result() == QDialog::Accepted ||
                    !readings->findChild<QLabel *>("resultLabel")->text().contains("颠倒"))
                    return int(QDialog::Rejected);
                set(17, 14, 227, 184);
                QTest::mouseClick(readings->findChild<QPushButton *>("okButton"), Qt::LeftButton);
                return readings->result();
            }
            auto *designer = qobject_cast<WaybillDesigner *>(d);
            designer->setPrinters({"前台打印机", "仓库打印机"}, "前台打印机");
            designer->findChild<QComboBox *>("printerCombo")->setCurrentText("仓库打印机");
            QTest::mouseClick(designer->findChild<QPushButton *>("calibrationSheetButton"), Qt::LeftButton);
            QTest::mouseClick(designer->findChild<QPushButton *>("readingsButton"), Qt::LeftButton);
            label = designer->findChild<QLabel *>("printerCalibrationLabel")->text();
            return int(QDialog::Rejected);
        };
        openWaybillDesigner(*t.session, dialogs, nullptr);

        const print::Calibration expected{{-2, 1}, 100, 100};
        const auto stored = print::PrinterCalibrations::load(dir);
        QVERIFY2(stored, qPrintable(stored.error()));
        QCOMPARE(stored->printers(), QStringList{"仓库打印机"});
        QCOMPARE(stored->forPrinter("仓库打印机"), expected);
        QCOMPARE(label, "在用：" + expected.describe());
        QVERIFY(dialogs.lastMessage().startsWith("打印机“仓库打印机”的校准已保存"));
        // The sheet went to the chosen printer twice, the second time under the new calibration.
        QCOMPARE(dialogs.printed.size(), 2);
        for (const auto &p : dialogs.printed)
            QVERIFY(p.direct && p.printer == "仓库打印机" && p.title == "打印校准页");
        const QRectF first = testing::findWord(testing::pdfWords(dialogs.printed[0].pdf), "纸张:240").box;
        const QRectF second = testing::findWord(testing::pdfWords(dialogs.printed[1].pdf), "纸张:240").box;
        QVERIFY(!first.isEmpty());
        QVERIFY(qAbs(second.left() - (first.left() - 2)) < 0.1 &&
                qAbs(second.top() - (first.top() + 1)) < 0.1);
    }

    void previewOffersTheFullFormForBlankPaper()
    {
        QTemporaryDir dir;
        QVERIFY(print::installDefaultTemplates(dir.path()));
        const QVariantMap header{{"客户名称", "华强电子有限公司"}};
        const auto job = print::waybillPrintJob(dir.path(), {"202405010007", header, {}, {}});
        QVERIFY2(job, qPrintable(job.error()));
        ScriptedDialogs dialogs;
        PrintPreviewDialog preview(*job, dialogs);
        auto *output = preview.findChild<QComboBox *>("outputCombo");
        QCOMPARE(output->currentText(), QString("套打"));
        for (const bool full : {true, false}) {
            output->setCurrentText(full ? "完整运单" : "套打");
            const QString path = dir.filePath(full ? "full.pdf" : "overlay.pdf");
            dialogs.files.enqueue(path);
            preview.saveAsPdf();
            const QString text = testing::pdfText(path);
            QVERIFY(text.contains("华强电子有限公司"));
            QCOMPARE(text.contains("Shipper's Name and Address"), full);
        }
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
