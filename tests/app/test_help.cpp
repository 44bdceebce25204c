/*
 * Checks that the help guide and the F1 key agree. The guide file beside the program must exist
 * and carry an `id="…"` anchor for every help section. Pressing F1 on each window or widget in the
 * data table must hand exactly that window's anchor to the callback installed through
 * `help::HelpKey`. Each row's Make function builds its window inside a fresh Fixture, which owns
 * what it builds, so windows die with the row. The last test opens the program's own viewer at one
 * anchor and checks that it shows that section, scrolled down to it.
 */
#include "app/drafting/drafting_page.h"
#include "app/drafting/shipper_panel.h"
#include "app/goods/goods_window.h"
#include "app/help/guide.h"
#include "app/help/help_viewer.h"
#include "app/maintenance/backup_dialog.h"
#include "app/maintenance/restore_dialog.h"
#include "app/print/calibration_dialog.h"
#include "app/print/print_preview_dialog.h"
#include "app/print/waybill_designer.h"
#include "app/refdata/company_profile_window.h"
#include "app/refdata/label_window.h"
#include "app/refdata/reference_list_window.h"
#include "app/register/register_page.h"
#include "app/register/waybill_edit_dialog.h"
#include "app/reports/print_columns_dialog.h"
#include "app/reports/statistics_window.h"
#include "app/shell/login_dialog.h"
#include "app/shell/main_window.h"
#include "app/shell/notice_dialog.h"
#include "app/shell/user_editor.h"
#include "app/widgets/size_dialog.h"
#include "core/reports/print_columns.h"
#include "core/session/demo_data.h"
#include "print/default_templates.h"
#include "print/waybill_template.h"
#include "support/scripted_dialogs.h"
#include "support/temp_session.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

#include <memory>
#include <vector>

using namespace velquor;
using namespace Qt::StringLiterals;

namespace {

/// The sample data and what the windows of one row need; owns every window made.
struct Fixture
{
    testing::TempSession t;
    ScriptedDialogs dialogs;
    reports::PrintColumns columns;
    // Declared last so it is destroyed first: every kept window goes before the columns, dialogs
    // and session it was built on.
    std::vector<std::unique_ptr<QWidget>> windows;

    Session &session() { return *t.session; }
    // Takes ownership and hands back the same pointer, so a Make lambda can build, keep and return
    // a window in one expression.
    template <typename W> W *keep(W *window)
    {
        windows.emplace_back(window);
        return window;
    }
    // Each call builds a new MainWindow, which is why every row calls it only once.
    MainWindow &main() { return *keep(new MainWindow(session(), dialogs)); }
};

/// Makes the window of a row and returns the widget F1 is pressed on.
using Make = std::function<QWidget *(Fixture &)>;

// Returns an empty string when the file cannot be opened, so the anchor checks fail instead of
// crashing.
QString guideText()
{
    QFile file(help::guidePath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// Lets `QTest::addColumn<Make>` and QFETCH store and read the std::function in the data table.
Q_DECLARE_METATYPE(Make)

class TestHelp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The guide the program finds is the one the build placed beside it.
        QVERIFY2(QFile::exists(help::guidePath()), qPrintable(help::guidePath()));
    }

    void everySectionIsInTheGuide()
    {
        const QString guide = guideText();
        // The anchor is matched with its quotes, so the anchor "list" would not be satisfied by
        // `id="list-x"`.
        for (const help::Section &s : help::sections())
            QVERIFY2(guide.contains(u"id=\""_s + s.anchor + u'"'),
                     qPrintable(s.window + u" → "_s + s.anchor));
    }

    void f1OpensTheSectionOfTheWindow_data()
    {
        QTest::addColumn<Make>("make");
        QTest::addColumn<QString>("anchor");
        auto row = [](const char *name, const char *anchor, Make make) {
            QTest::newRow(name) << make << QString::fromLatin1(anchor);
        };
        row("login", "login", [](Fixture &f) { return f.keep(new LoginDialog(f.session(), f.dialogs)); });
        row("notice", "notice", [](Fixture &f) { return f.keep(new NoticeDialog(f.session(), f.dialogs)); });
        row("main window", "main", [](Fixture &f) { return &f.main(); });
        // F1 pressed on a child deep inside ShipperPanel must still give the shippers section, not
        // the main window's.
        row("shipper tree", "shippers",
            [](Fixture &f) { return f.main().findChild<ShipperPanel *>()->findChild<QTreeWidget *>(); });
        row("draft box", "draft", [](Fixture &f) {
            return f.main().findChild<DraftingPage *>()->findChild<QLineEdit *>(u"custname"_s);
        });
        row("register", "register",
            [](Fixture &f) { return f.main().findChild<RegisterPage *>()->findChild<QLineEdit *>(); });
        row("waybill edit", "waybill-edit", [](Fixture &f) -> QWidget * {
            // Picks the lowest waybill number from the demo data that the test fills before
            // calling make.
            const QString number =
                testing::scalarOrFail(f.session().db(), u"SELECT MIN(送货单号) FROM shd"_s).toString();
            auto &page = *f.main().findChild<RegisterPage *>();
            return f.keep(new WaybillEditDialog(f.session(), f.dialogs, page.lines(), number));
        });
        row("print preview", "preview", [](Fixture &f) -> QWidget * {
            print::PrintJob job;
            job.title = u"空运提单"_s;
            job.paint = [](QPagedPaintDevice &, const print::PaintOptions &) {};
            return f.keep(new PrintPreviewDialog(job, f.dialogs));
        });
        row("designer", "designer", [](Fixture &f) -> QWidget * {
            auto tmpl = print::waybill_template::load(f.session().dataDir());
            // A null return makes `QVERIFY(target)` fail the row rather than dereference a missing
            // template.
            if (!tmpl)
                return nullptr;
            return f.keep(
                new WaybillDesigner(*tmpl, print::waybill_template::path(f.session().dataDir()), f.dialogs));
        });
        row("calibration", "calibration", [](Fixture &f) {
            return f.keep(new CalibrationDialog(u"P"_s, {}, {210, 297}));
        });
        row("statistics", "statistics",
            [](Fixture &f) { return f.keep(new StatisticsWindow(f.session(), f.dialogs)); });
        row("print columns", "print-columns", [](Fixture &f) {
            return f.keep(new PrintColumnsDialog(f.session(), f.dialogs, f.columns, [] {}));
        });
        // Adds one row per reference-list kind, named by its objectName, with anchor "list-" plus
        // its table; for example, a table named x expects "list-x".
        for (const ReferenceListWindow::Kind &k : ReferenceListWindow::kinds()) {
            const QByteArray anchor = "list-" + k.table.toLatin1();
            // The table is captured by value because k only lives for one loop pass.
            QTest::newRow(qPrintable(k.objectName)) << Make([table = k.table](Fixture &f) {
                return f.keep(new ReferenceListWindow(f.session(), f.dialogs, table));
            }) << QString::fromLatin1(anchor);
        }
        row("goods", "goods", [](Fixture &f) { return f.keep(new GoodsWindow(f.session(), f.dialogs)); });
        row("labels", "labels", [](Fixture &f) { return f.keep(new LabelWindow(f.session(), f.dialogs)); });
        row("sizes", "sizes",
            [](Fixture &f) { return f.keep(new SizeDialog(f.dialogs, SizeDialog::Line{})); });
        row("company profile", "company",
            [](Fixture &f) { return f.keep(new CompanyProfileWindow(f.session(), f.dialogs)); });
        row("users", "users",
            [](Fixture &f) { return f.keep(new UserEditor(f.session(), f.dialogs, u"A"_s)); });
        row("backup", "backup", [](Fixture &f) { return f.keep(new BackupDialog(f.session(), f.dialogs)); });
        row("restore", "restore",
            [](Fixture &f) { return f.keep(new RestoreDialog(f.session(), f.dialogs, QString())); });
        row("about", "about", [](Fixture &f) { return f.keep(new AboutDialog); });
        // F1 is pressed on the browser inside the viewer, not on the viewer itself.
        row("help viewer", "help", [](Fixture &f) { return f.keep(new help::HelpViewer)->browser(); });
    }

    void f1OpensTheSectionOfTheWindow()
    {
        QFETCH(Make, make);
        QFETCH(QString, anchor);
        Fixture f;
        // Demo data and default templates must exist before make runs: the waybill-edit row needs
        // a waybill and the designer row needs a template.
        QVERIFY(demo_data::fill(f.session()));
        QVERIFY(print::installDefaultTemplates(f.session().dataDir()));
        QStringList opened;
        // The callback only records the anchor instead of opening the guide; removeKey deletes the
        // key at the end of the row, so each row starts with a fresh one.
        auto *key = help::HelpKey::install(qApp, [&](const QString &a) { opened.append(a); });
        const std::unique_ptr<QObject> removeKey(key);

        QWidget *target = make(f);
        QVERIFY(target);
        // Shows the top-level window, so the key event reaches a visible widget.
        target->window()->show();
        QTest::keyClick(target, Qt::Key_F1);
        // Exactly one anchor must arrive; none, or a second call, fails the row.
        QCOMPARE(opened, QStringList{anchor});
        QVERIFY2(guideText().contains(u"id=\""_s + anchor + u'"'), qPrintable(anchor));
    }

    void viewerShowsTheSection()
    {
        // Without a desktop browser the guide opens in the program's own window, at the section.
        QUrl url = QUrl::fromLocalFile(help::guidePath());
        // The backup section is the one expected to contain the text 数据备份.
        url.setFragment(u"backup"_s);
        help::HelpViewer *viewer = help::HelpViewer::show(url);
        const std::unique_ptr<QWidget> close(viewer);
        QVERIFY(viewer->isVisible());
        QVERIFY(viewer->browser()->toPlainText().contains(u"数据备份"_s));
        // A scroll position above zero shows that the viewer jumped to the anchor instead of
        // staying at the top.
        QVERIFY(viewer->browser()->verticalScrollBar()->value() > 0);
    }
};

QTEST_MAIN(TestHelp)
#include "test_help.moc"
