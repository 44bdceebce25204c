// Takes the user guide's pictures from the program itself: opens every window on the sample data
// in a scratch data folder and saves what it shows.
//   velquor-screenshots <folder>      (scripts/screenshots runs it headless)
// A window joins the guide with one row in shots() below.
#include "app/dialogs/dialogs.h"
#include "app/goods/goods_window.h"
#include "app/help/guide.h"
#include "app/help/help_viewer.h"
#include "app/print/calibration_dialog.h"
#include "app/print/print_preview_dialog.h"
#include "app/print/waybill_designer.h"
#include "app/register/register_page.h"
#include "app/reports/statistics_window.h"
#include "app/shell/login_dialog.h"
#include "app/shell/look.h"
#include "app/shell/main_window.h"
#include "app/shell/startup.h"
#include "core/reports/report_columns.h"
#include "core/session/session.h"
#include "core/util/text.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

#include <cstdio>

using namespace velquor;

namespace {

/// Dialogs that answer nothing and, instead of running a modal window, photograph it.
class CameraDialogs final : public Dialogs
{
public:
    // main sets this around each shot; while it is set, exec hands it every modal window other
    // than the login.
    std::function<void(QWidget *)> camera;

    void message(QWidget *, const QString &text, const QString &, Icon) override
    {
        std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
    }
    bool question(QWidget *, const QString &, const QString &) override { return false; }
    std::optional<QString> input(QWidget *, const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    QString openFile(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString chooseFolder(QWidget *, const QString &, const QString &) override { return {}; }
    // The login is answered for real so that the main window can start. Any other modal window is
    // photographed while it is open and then reported as rejected, so the program goes on as if it
    // had been cancelled.
    int exec(QDialog *dialog) override
    {
        if (auto *login = qobject_cast<LoginDialog *>(dialog)) {
            login->chooseUser(0); // A, right 管理
            login->logIn();
            return login->result();
        }
        if (camera)
            camera(dialog);
        return QDialog::Rejected;
    }
    // The preview goes through exec, so the camera photographs it at 1100 by 800 like any other
    // modal window.
    void previewPrint(QWidget *parent, const print::PrintJob &job) override
    {
        PrintPreviewDialog preview(job, *this, parent);
        preview.resize(1100, 800);
        exec(&preview);
    }
    Status printDirect(const print::PrintJob &) override { return Status::success(); }
};

// Holds what each shot's action needs. main owns all three, and they outlive every shot.
struct Studio
{
    Session &session;
    CameraDialogs &dialogs;
    MainWindow &main;

    RegisterPage &registerPage() const { return *main.findChild<RegisterPage *>(); }
    void showPage(int index) const
    {
        main.findChild<QTabWidget *>(QStringLiteral("pgc"))->setCurrentIndex(index);
    }
};

/// One picture: its file name and what brings its window up. The action either returns the
/// window (or part of one) to photograph, or opens a modal window, which the camera takes.
struct Shot
{
    const char *file;
    std::function<QWidget *(Studio &)> take;
};

// Shows the statistics window, picks the report kind, and fills the range from 1 January of the
// session's year to its today. It then runs the report and switches to tab `page`. A today of 15
// March 2024 gives a range from 1 January 2024 to 15 March 2024.
StatisticsWindow &report(Studio &s, reports::ReportKind kind, int page)
{
    StatisticsWindow &w = s.main.statistics();
    w.resize(1280, 800);
    w.show();
    w.setKind(kind);
    // The sample's year, as a user would type it.
    const QDate today = s.session.today();
    w.findChild<QLineEdit *>(QStringLiteral("fedit"))
        ->setText(QDate(today.year(), 1, 1).toString(text::shortDateFormat()));
    w.findChild<QLineEdit *>(QStringLiteral("tedit"))->setText(today.toString(text::shortDateFormat()));
    w.RunReport();
    w.findChild<QTabWidget *>()->setCurrentIndex(page);
    // The window is resized again after the report has run, so the picture keeps 1280 by 800 even
    // if the run changed the size.
    w.resize(1280, 800);
    return w;
}

/// The catalogue as "&M商品" opens it, at the size of a small screen rather than maximised.
GoodsWindow &goods(Studio &s)
{
    GoodsWindow &w = s.main.goods();
    w.setMode(QStringLiteral("xg"));
    w.setQuantityColumnShown(true);
    w.showList();
    w.resize(1280, 800);
    return w;
}

// The viewer is created without a parent, so main deletes it once it has been photographed.
QWidget *guideViewer()
{
    auto *viewer = new help::HelpViewer;
    QUrl url = QUrl::fromLocalFile(help::guidePath());
    url.setFragment(QStringLiteral("login"));
    viewer->setSource(url);
    viewer->resize(900, 600);
    return viewer;
}

QList<Shot> shots()
{
    using Kind = reports::ReportKind;
    // All shots run in this order on one session and one main window, so each shot sees what
    // earlier shots left behind. Rows that return nullptr open a modal window and rely on the
    // camera; the comma expression makes the call first and then yields the widget or nullptr.
    return {
        {"login.png", [](Studio &s) -> QWidget * { return new LoginDialog(s.session, s.dialogs); }},
        {"notice.png", [](Studio &s) -> QWidget * { return s.main.showNoticeIfWanted(), nullptr; }},
        {"main.png", [](Studio &s) -> QWidget * { return s.showPage(0), &s.main; }},
        {"register.png", [](Studio &s) -> QWidget * { return s.showPage(1), &s.main; }},
        {"waybill-edit.png",
         [](Studio &s) -> QWidget * { return s.registerPage().openEditDialog(), nullptr; }},
        {"preview.png", [](Studio &s) -> QWidget * { return s.registerPage().requestReprint(), nullptr; }},
        {"designer.png",
         [](Studio &s) -> QWidget * { return openWaybillDesigner(s.session, s.dialogs, &s.main), nullptr; }},
        {"calibration.png",
         [](Studio &) -> QWidget * {
             return new CalibrationDialog(QStringLiteral("办公室打印机"), {}, {210, 297});
         }},
        {"statistics.png", [](Studio &s) -> QWidget * { return &report(s, Kind::Statement, 0); }},
        {"statistics-chart.png", [](Studio &s) -> QWidget * { return &report(s, Kind::Month, 1); }},
        {"print-columns.png",
         [](Studio &s) -> QWidget * { return s.main.statistics().openPrintColumns(), nullptr; }},
        {"list-sfz.png",
         [](Studio &s) -> QWidget * { return s.main.openReferenceList(QStringLiteral("sfz")), nullptr; }},
        {"list-mdz.png",
         [](Studio &s) -> QWidget * { return s.main.openReferenceList(QStringLiteral("mdz")), nullptr; }},
        {"list-ddz.png",
         [](Studio &s) -> QWidget * { return s.main.openReferenceList(QStringLiteral("ddz")), nullptr; }},
        {"list-kyhb.png",
         [](Studio &s) -> QWidget * { return s.main.openReferenceList(QStringLiteral("kyhb")), nullptr; }},
        {"list-shr.png",
         [](Studio &s) -> QWidget * { return s.main.openReferenceList(QStringLiteral("shr")), nullptr; }},
        {"company.png", [](Studio &s) -> QWidget * { return s.main.openCompanyProfile(), nullptr; }},
        {"goods.png", [](Studio &s) -> QWidget * { return &goods(s); }},
        {"labels.png",
         [](Studio &s) -> QWidget * {
             // The labels window comes only from this click; when no such button is found, nothing
             // opens and the shot is reported as missing.
             if (auto *button = goods(s).findChild<QPushButton *>(QStringLiteral("BitBtn8")))
                 button->click();
             return nullptr;
         }},
        {"users.png", [](Studio &s) -> QWidget * { return s.main.openUserEditor(), nullptr; }},
        {"backup.png", [](Studio &s) -> QWidget * { return s.main.openBackup(), nullptr; }},
        {"restore.png", [](Studio &s) -> QWidget * { return s.main.openRestore(), nullptr; }},
        {"about.png", [](Studio &s) -> QWidget * { return s.main.openAbout(), nullptr; }},
        {"help.png", [](Studio &) -> QWidget * { return guideViewer(); }},
    };
}

// A top-level window is shown for the grab and hidden afterwards, while a child widget is grabbed
// where it is. Five rounds of event processing let layout and painting settle first.
bool save(QWidget *window, const QString &path)
{
    if (window->isWindow()) {
        window->show();
    }
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    const bool ok = window->grab().save(path);
    if (window->isWindow())
        window->hide();
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: velquor-screenshots FOLDER\n");
        return 2;
    }
    installChineseTranslations(app);
    applyFonts(app);
    applyLook(app, false);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(out.path()))
        return 1;

    QTemporaryDir data;
    CameraDialogs dialogs;
    // The session opens on the scratch folder, and QTemporaryDir removes that folder when main
    // returns.
    auto session = openSession(data.path(), QString(), true, dialogs);
    if (!session)
        return 1;
    MainWindow main(*session, dialogs);
    if (!main.start())
        return 1;
    main.resize(1280, 800);
    main.show();
    Studio studio{*session, dialogs, main};

    int failed = 0;
    for (const Shot &shot : shots()) {
        const QString path = out.filePath(QString::fromUtf8(shot.file));
        bool taken = false;
        // `taken` is captured by reference, so a modal window photographed while take() runs marks
        // this shot as taken and saves to this shot's path.
        dialogs.camera = [&](QWidget *window) { taken = save(window, path); };
        if (QWidget *window = shot.take(studio)) {
            taken = save(window, path);
            // Windows without a parent were made by the action and are deleted here; windows with
            // a parent are left to their owner.
            if (window != &main && window->parent() == nullptr)
                delete window;
        }
        // The camera is cleared so a modal window opened between shots is not saved over the
        // previous picture.
        dialogs.camera = nullptr;
        std::fprintf(stdout, "%s %s\n", taken ? "wrote" : "MISSING", path.toUtf8().constData());
        failed += taken ? 0 : 1;
    }
    // Every shot is tried, and the exit code is 1 when any of them is missing.
    return failed == 0 ? 0 : 1;
}
