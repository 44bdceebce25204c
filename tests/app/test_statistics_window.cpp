/*
 * Tests the statistics window end to end over the demo data. The areas covered are who may open it
 * from the main window, running report kinds with their refusals and footers, the pick lists,
 * printing, the print-columns dialog and spreadsheet export. WindowFixture builds a fresh
 * temporary session filled with demo data and logs in a user with the 财务 right. It then shows and
 * activates the window and gives the exporter an opener that returns false. Modal dialogs go
 * through ScriptedDialogs: tests set its onExec hook or queue file answers, then check the
 * messages, questions and printed output it records. Every test builds its own fixture, so nothing
 * carries from one test to the next.
 */
#include "app/register/row_pick_button.h"
#include "app/reports/grid_export.h"
#include "app/reports/print_columns_dialog.h"
#include "app/reports/shown_grid.h"
#include "app/reports/statistics_window.h"
#include "app/shell/main_window.h"
#include "app/widgets/date_button.h"
#include "app/widgets/footer_row.h"
#include "core/reports/print_columns.h"
#include "core/reports/report_columns.h"
#include "core/reports/report_model.h"
#include "core/session/demo_data.h"
#include "core/util/text.h"
#include "support/scripted_dialogs.h"
#include "support/temp_session.h"
#include "support/xlsx_reader.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace velquor;
using reports::ReportKind;

namespace {

// Only the name and the right are set; the right string is what the window and main window check
// when deciding what the user may do.
User userWith(const QString &right)
{
    User u;
    u.name = "T";
    u.right = right;
    return u;
}

/// The statistics window over the demo data, shown, for a user with the right 财务.
struct WindowFixture
{
    WindowFixture()
    {
        // The demo data must be in place before the window is built; if loading fails, the whole
        // run stops with the returned error text.
        if (Status st = demo_data::fill(*t.session); !st)
            qFatal("%s", qPrintable(st.error()));
        t.session->setUser(userWith("财务"));
        window = std::make_unique<StatisticsWindow>(*t.session, dialogs);
        window->resize(1200, 760);
        window->show();
        window->activateWindow();
        // Focus, Alt shortcuts and key clicks only reach an active window, so a window that never
        // activates aborts the run instead of letting later steps fail at random.
        if (!QTest::qWaitForWindowActive(window.get()))
            qFatal("the window did not become active");
        grid = window->findChild<QTableView *>("tjgrid");
        // The opener is asked to open each written workbook; answering false makes the window show
        // its no-spreadsheet-application message, which the export tests expect.
        window->exporter().setOpener([](const QString &) { return false; });
    }

    // Aborts the run when the named child is missing, so a renamed widget fails with its name
    // rather than through a null pointer.
    template <typename T = QWidget> T *child(const char *name) const
    {
        T *w = window->findChild<T *>(name);
        if (!w)
            qFatal("no %s", name);
        return w;
    }
    void click(const char *name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    // Picks the menu action at the kind's position in reports::allKinds(), which relies on the
    // kind menu listing its actions in that same order.
    void runKind(ReportKind kind) { window->kindMenu()->actions().at(allKindIndex(kind))->trigger(); }
    static int allKindIndex(ReportKind kind) { return int(reports::allKinds().indexOf(kind)); }
    // The exporter's own folder under the temporary directory, where workbooks are written whether
    // or not a save dialog answers.
    QString exportFolder() const { return QDir(t.dir.path()).filePath("导出"); }

    // Members are destroyed in reverse order, so the window goes before the dialogs and the
    // session it refers to.
    testing::TempSession t;
    ScriptedDialogs dialogs;
    std::unique_ptr<StatisticsWindow> window;
    QTableView *grid = nullptr;
};

// Grid, footer and model all share the column numbers that reportColumnIndex gives for a field
// name.
int column(const QString &field)
{
    return reports::reportColumnIndex(field);
}

} // namespace

class TestStatisticsWindow : public QObject
{
    Q_OBJECT
private slots:
    // Users with the 管理 and 财务 rights may open the statistics window; a user with the 操作 right
    // gets a refusal.
    void mainWindowOpensTheKindWithoutRunning_data()
    {
        QTest::addColumn<QString>("right");
        QTest::addColumn<bool>("opens");
        QTest::newRow("管理") << "管理" << true;
        QTest::newRow("财务") << "财务" << true;
        QTest::newRow("操作") << "操作" << false;
    }
    void mainWindowOpensTheKindWithoutRunning()
    {
        QFETCH(QString, right);
        QFETCH(bool, opens);
        testing::TempSession t;
        t.session->setUser(userWith(right));
        ScriptedDialogs dialogs;
        MainWindow w(*t.session, dialogs);
        QStringList shown;
        // Each time a statistics window is executed, this records its title label, its row count
        // and whether its model is open, then rejects so exec returns at once. "/0/0" therefore
        // means the kind was chosen but not run.
        dialogs.onExec = [&](QDialog *d) {
            if (auto *s = qobject_cast<StatisticsWindow *>(d))
                shown << s->findChild<QLabel *>("Ptype")->text() + '/' +
                             QString::number(s->model().rowCount()) + '/' +
                             QString::number(s->model().isOpen());
            return int(QDialog::Rejected);
        };
        w.openStatistics();
        // A refused user sees only the message, and the report menu is never shown.
        if (!opens) {
            QCOMPARE(dialogs.lastMessage(), QString("您没有权限使用此功能！"));
            QVERIFY(!w.reportMenu()->isVisible());
            return;
        }
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(w.reportMenu()->actions().size(), 4);
        // The fourth action followed by the second; the recorded titles show that index 3 opens
        // the monthly kind and index 1 the customer-and-month kind.
        w.reportMenu()->actions().at(3)->trigger();
        w.reportMenu()->actions().at(1)->trigger();
        QCOMPARE(shown, QStringList({"空运统计报表(月份)/0/0", "空运统计报表(客户、月份)/0/0"}));
        // Repeated calls return the same object, so every menu pick reuses one window.
        QCOMPARE(&w.statistics(), &w.statistics()); // one window for the run
    }

    void statementRunFootersAndRefusals()
    {
        WindowFixture f;
        // Before any run, span is disabled and the 月份 column is hidden for the starting kind.
        QVERIFY(!f.child("span")->isEnabled());
        QVERIFY(f.grid->isColumnHidden(column("月份")));
        f.child<QLineEdit>("khedit")->setFocus();
        f.child<QLineEdit>("khedit")->insert("华强电子");
        // Typing a customer and pressing Alt+T runs the starting kind for that customer.
        QTest::keyClick(f.child<QLineEdit>("khedit"), Qt::Key_T, Qt::AltModifier); // 确定 &T
        reports::ReportModel &model = f.window->model();
        // QTRY keeps processing events until the run has filled the model, here with two rows.
        QTRY_COMPARE(model.rowCount(), 2);
        QVERIFY(f.child("span")->isEnabled());
        auto *footer = f.window->findChild<FooterRow *>("tjgridFooter");
        // The footer widget mirrors the model's footer text for each summed column. Over these two
        // rows 金额 sums to 650, while 总金额 shows no footer.
        for (const QString field : {"散数", "单位数量", "数量", "金额"})
            QCOMPARE(footer->text(column(field)), model.footerText(column(field)));
        QCOMPARE(footer->text(column("金额")), QString("650"));
        QVERIFY(footer->text(column("总金额")).isEmpty());

        // A monthly kind without dates refuses and leaves the grid; the strip follows the kind.
        f.runKind(ReportKind::Month);
        QCOMPARE(f.dialogs.lastMessage(), QString("日期不能为空!"));
        QCOMPARE(f.dialogs.messages.last().caption, QString("信息"));
        QCOMPARE(f.window->findChild<QLabel *>("Ptype")->text(), QString("空运统计报表(月份)"));
        // The refusal leaves the previous two rows in place even though the title has switched to
        // the monthly kind.
        QCOMPARE(model.rowCount(), 2);
        QVERIFY(!f.child("span")->isEnabled());

        // A calendar fills its box; a typed ISO date counts too. The month kind draws its bars.
        f.child<DateButton>("fd")->pick(QDate(2024, 1, 1));
        QCOMPARE(f.child<QLineEdit>("fedit")->text(), text::formatShortDate(QDate(2024, 1, 1)));
        QTest::keyClicks(f.child<QLineEdit>("tedit"), "2024-12-31");
        QTest::keyClick(f.child<QLineEdit>("tedit"), Qt::Key_T, Qt::AltModifier);
        QTRY_COMPARE(model.kind(), ReportKind::Month);
        // ShownGrid lists only the visible columns, in display order; the monthly kind shows just
        // 月份 and 金额.
        const QList<int> shown = ShownGrid(f.grid).columns();
        QCOMPARE(shown, QList<int>({column("月份"), column("金额")}));
        QCOMPARE(f.child<QLabel>("tmc")->text(), QString("空运统计报表(月份)"));
        auto *chart = f.child<QChartView>("DBChart1")->chart();
        // The chart has one bar series with one bar per entry of model.chartBars(), drawn red with
        // value labels.
        QCOMPARE(chart->series().size(), 1);
        QBarSet *bars = static_cast<QBarSeries *>(chart->series().first())->barSets().first();
        QCOMPARE(bars->count(), int(model.chartBars().size()));
        QCOMPARE(bars->color(), QColor(Qt::red));
        QVERIFY(static_cast<QBarSeries *>(chart->series().first())->isLabelsVisible());

        // An unreadable date empties the grid and names the text.
        f.child<QLineEdit>("fedit")->setText("2024-13-45");
        f.click("tbtn");
        QVERIFY(f.dialogs.lastMessage().contains("2024-13-45"));
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(footer->text(column("金额")).isEmpty());

        // Reopening resets only the calendars.
        f.child<DateButton>("fd")->pick(QDate(2023, 2, 2));
        f.window->hide();
        f.window->show();
        QCOMPARE(f.child<DateButton>("fd")->date(), f.t.session->today().addDays(-30));
        QCOMPARE(f.child<QLineEdit>("fedit")->text(), text::formatShortDate(QDate(2023, 2, 2)));
        QCOMPARE(f.child<QLineEdit>("khedit")->text(), QString("华强电子"));
    }

    void pickListsFillTheBoxes()
    {
        WindowFixture f;
        // Opening a pick button fills its list; pick(0) then copies the first row into the box the
        // button serves.
        QTest::mouseClick(f.child<RowPickButton>("shp"), Qt::LeftButton);
        f.child<RowPickButton>("shp")->pick(0);
        QCOMPARE(f.child<QLineEdit>("hpedit")->text(), QString("电子产品"));
        QTest::mouseClick(f.child<RowPickButton>("skh"), Qt::LeftButton);
        // The customer list holds four rows.
        QCOMPARE(f.child<RowPickButton>("skh")->rowCount(), 4);
        f.child<RowPickButton>("skh")->pick(0);
        QCOMPARE(f.child<QLineEdit>("khedit")->text(), QString("宝安服装厂")); // pinyin order
    }

    void printsFollowTheGridAsArranged()
    {
        WindowFixture f;
        // tbtn runs the current kind so the grid has rows before it is rearranged.
        f.click("tbtn");
        QHeaderView *header = f.grid->horizontalHeader();
        // The 名称 section is moved to the first visual position and widened to 222. print() follows
        // the header's order and widths and takes its titles from the header text, here 货物名称
        // rather than the field name.
        header->moveSection(header->visualIndex(column("名称")), 0);
        f.grid->setColumnWidth(column("名称"), 222);
        f.grid->verticalHeader()->resizeSection(1, 60);
        const print::GridPrint grid = ShownGrid(f.grid).print({});
        QCOMPARE(grid.columns.first().modelColumn, column("名称"));
        QCOMPARE(grid.columns.first().width, 222.0);
        QCOMPARE(grid.columns.first().title, QString("货物名称"));
        // The print carries 49 columns, the same count as the boxes the print-columns dialog
        // offers.
        QCOMPARE(int(grid.columns.size()), 49);

        // Three print buttons in turn, with ck ticked before the second and the second tab
        // selected before the third. Each button adds one recorded print, and each print starts
        // with a PDF header.
        f.click("BitBtn5");
        f.child<QCheckBox>("ck")->setChecked(true);
        f.click("BitBtn6");
        f.window->findChild<QTabWidget *>("PageControl1")->setCurrentIndex(1);
        f.click("BitBtn7");
        QCOMPARE(f.dialogs.printed.size(), 3);
        QCOMPARE(f.dialogs.printed[0].title, QString("对账单"));
        QCOMPARE(f.dialogs.printed[1].title, QString("收据"));
        for (const auto &p : f.dialogs.printed)
            QVERIFY(p.pdf.startsWith("%PDF-"));
    }

    void printColumnsAreKeptClosedAndWrittenConfirmed()
    {
        WindowFixture f;
        f.click("tbtn");
        // 日期 is visible before any print-column settings are changed.
        const int date = column("日期");
        QVERIFY(!f.grid->isColumnHidden(date));
        // 关闭: the tick counts in the next run but is not written.
        f.dialogs.onExec = [](QDialog *d) {
            auto *dialog = qobject_cast<PrintColumnsDialog *>(d);
            dialog->box("日期")->setChecked(false);
            QTest::mouseClick(dialog->findChild<QPushButton *>("BitBtn2"), Qt::LeftButton);
            return d->result();
        };
        f.click("BitBtn9");
        f.click("tbtn");
        QVERIFY(f.grid->isColumnHidden(date));
        // The closed dialog stored nothing: the database still lists 日期 as shown, even though the
        // next run hid it.
        auto stored = reports::PrintColumns::read(f.t.session->db());
        QVERIFY(stored->shows("日期"));

        // 确定: written, applied at once, kept over a restart.
        bool tickShown = false;
        qsizetype boxes = 0;
        // tickShown becomes true when the reopened dialog shows 日期 unticked, which is the unsaved
        // state from the closed dialog, not the stored one.
        f.dialogs.onExec = [&](QDialog *d) {
            auto *dialog = qobject_cast<PrintColumnsDialog *>(d);
            tickShown = !dialog->box("日期")->isChecked();
            boxes = dialog->findChildren<QCheckBox *>().size();
            dialog->box("其它1费用")->setChecked(false);
            QTest::mouseClick(dialog->findChild<QPushButton *>("BitBtn1"), Qt::LeftButton);
            return int(QDialog::Accepted);
        };
        // Confirming writes the whole dialog state, so both the carried-over 日期 untick and the new
        // 其它1费用 untick are saved and applied at once.
        f.click("BitBtn9");
        QVERIFY2(tickShown, "the unsaved tick is shown again");
        QCOMPARE(boxes, 49);
        QCOMPARE(f.dialogs.lastMessage(), QString("设置已经保存！"));
        QVERIFY(f.grid->isColumnHidden(column("其它1费用")));
        QVERIFY(!f.grid->isColumnHidden(column("其它费用")));
        // The window refers to the session, so it is destroyed before the session reopens its
        // database.
        f.window.reset();
        f.t.reopen();
        StatisticsWindow again(*f.t.session, f.dialogs);
        auto *grid = again.findChild<QTableView *>("tjgrid");
        // A window built on the reopened session hides both saved columns and still shows 名称.
        QVERIFY(grid->isColumnHidden(date));
        QVERIFY(grid->isColumnHidden(column("其它1费用")));
        QVERIFY(!grid->isColumnHidden(column("名称")));
    }

    void exportWithoutSpreadsheetApplication()
    {
        WindowFixture f;
        const QString kept = QDir(f.t.dir.path()).filePath("kept");
        f.dialogs.files.enqueue(kept); // the save dialog's answer: ".xlsx" is added
        f.click("BitBtn2");
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages[0].text, QString("没有安装Excel!\r请先安装!"));
        QCOMPARE(f.dialogs.messages[0].icon, Dialogs::Icon::Information);
        // In the workbook, C1 holds the report title and A2 the first column header, with data
        // from row 3 on.
        const auto cells = testing::readFirstSheet(kept + ".xlsx");
        QCOMPARE(cells.value("C1").value, QString("空运对账单"));
        QCOMPARE(cells.value("A2").value, QString("日期"));
        QVERIFY(cells.contains("A9") && !cells.contains("A10")); // 7 lines of waybills not void
        // Besides the file named in the save dialog, one workbook is written to the export folder.
        QCOMPARE(QDir(f.exportFolder()).entryList(QDir::Files).size(), 1);

        // A refused run leaves its message; the export goes on with what the grid holds, under
        // the kind's title; a cancelled save dialog keeps the workbook in the export folder.
        f.runKind(ReportKind::Shipper);
        QCOMPARE(f.dialogs.lastMessage(), QString("客户不能为空!"));
        f.runKind(ReportKind::Month);
        f.dialogs.messages.clear();
        // Export still runs after the refusal and uses what the grid holds; with no queued file
        // answer the save dialog counts as cancelled.
        f.click("BitBtn2");
        QCOMPARE(f.dialogs.messages.size(), 2);
        QCOMPARE(f.dialogs.messages[0].text, QString("日期不能为空!"));
        QCOMPARE(f.dialogs.messages[1].text, QString("没有安装Excel!\r请先安装!"));
        // QDir::Time puts the newest file first, so the first entry is this export, named after
        // the kind's title followed by "-".
        const QStringList files = QDir(f.exportFolder()).entryList(QDir::Files, QDir::Time);
        QCOMPARE(files.size(), 2);
        QVERIFY(files.first().startsWith("空运统计报表(月份)-"));
        const auto second = testing::readFirstSheet(QDir(f.exportFolder()).filePath(files.first()));
        QCOMPARE(second.value("C1").value, QString("空运统计报表(月份)"));
        QCOMPARE(second.value("A2").value, QString("日期"));
    }

    void cancelledExportLeavesNoFile()
    {
        WindowFixture f;
        // Enough lines for the export to ask its progress dialog more than once.
        for (int i = 0; i < 1200; ++i)
            testing::execOrFail(f.t.session->db(),
                                "INSERT INTO shdsp (送货单号, id, 客户名称, 数量, 金额, 名称) "
                                "SELECT 送货单号, ?, 客户名称, 1, 1, '配件' FROM shd WHERE 送货单号 = "
                                "(SELECT MIN(送货单号) FROM shd)",
                                {i + 10});
        // A threshold of 100 makes this 1207-row export show its progress dialog.
        f.window->exporter().setProgressThreshold(100);
        bool opened = false;
        f.window->exporter().setOpener([&](const QString &) { return opened = true; });
        // This zero-delay timer fires once the export's progress dialog processes events, and
        // cancels that dialog.
        QTimer::singleShot(0, f.window.get(), [&] {
            if (auto *progress = f.window->findChild<QProgressDialog *>("exportProgress"))
                progress->cancel();
        });
        f.click("BitBtn2");
        QCOMPARE(f.window->model().rowCount(), 1207);
        QVERIFY(!opened);
        QVERIFY(f.dialogs.messages.isEmpty());
        // QDir::Hidden is included so that a hidden partial file would also be counted; none may
        // remain.
        QCOMPARE(QDir(f.exportFolder()).entryList(QDir::Files | QDir::Hidden).size(), 0);
    }
};

QTEST_MAIN(TestStatisticsWindow)
#include "test_statistics_window.moc"
