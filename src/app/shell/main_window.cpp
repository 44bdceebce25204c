/*
 * Builds the main window: a shipper panel beside a tab widget holding the drafting and register
 * pages, with report, system and close buttons in the tab bar's corner and a system menu. The
 * constructor only builds widgets and wires signals; start() must then run the login, the
 * data-file check and the page preparation, and it sets m_started, which lets closeEvent back the
 * data up into the start day's folder. The statistics, goods and label windows are made on first
 * use and kept for the run, while the other windows are stack dialogs. Every modal window goes
 * through Dialogs::exec. After a restore, Session::reopened makes the pages re-read the data.
 */
#include "app/shell/main_window.h"

#include "app/dialogs/dialogs.h"
#include "app/drafting/drafting_page.h"
#include "app/drafting/goods_grid.h"
#include "app/drafting/shipper_panel.h"
#include "app/goods/goods_window.h"
#include "app/help/guide.h"
#include "app/maintenance/backup_dialog.h"
#include "app/maintenance/restore_dialog.h"
#include "app/refdata/company_profile_window.h"
#include "app/refdata/label_window.h"
#include "app/refdata/reference_list_window.h"
#include "app/register/register_page.h"
#include "app/register/reprint.h"
#include "app/reports/statistics_window.h"
#include "app/shell/focus_navigator.h"
#include "app/shell/login_dialog.h"
#include "app/shell/look.h"
#include "app/shell/notice_dialog.h"
#include "app/shell/user_editor.h"
#include "core/data/data_folder.h"
#include "core/drafting/draft_header.h"
#include "core/drafting/draft_lines.h"
#include "core/maintenance/backup.h"
#include "core/register/register_list.h"
#include "core/register/waybill_lines.h"
#include "core/reports/report_columns.h"
#include "core/session/session.h"
#include "core/util/version.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>

namespace velquor {

namespace {

// Used as the caption of a plain menu action between groups of items.
const QString divider = QStringLiteral("-------------");

} // namespace

MainWindow::MainWindow(Session &session, Dialogs &dialogs, QWidget *parent)
    : QMainWindow(parent), m_session(session), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(version::programTitle());
    resize(1024, 746);

    m_shippers = new ShipperPanel(session, dialogs, this);
    m_drafting = new DraftingPage(session, dialogs, this);
    m_register = new RegisterPage(session, dialogs, this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pgc"));
    m_pages->addTab(m_drafting, QStringLiteral("空运资料"));
    m_pages->addTab(m_register, QStringLiteral("空运记录"));
    // The report, system and close buttons sit in the tab bar's top-right corner rather than in a
    // toolbar.
    m_pages->setCornerWidget(buildBar(), Qt::TopRightCorner);

    auto *central = new QWidget(this);
    auto *layout = new QHBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);
    layout->addWidget(m_shippers);
    // Stretch 1 gives all spare width to the pages; the shipper panel keeps its own size.
    layout->addWidget(m_pages, 1);
    setCentralWidget(central);

    buildMenu();
    connect(m_drafting, &DraftingPage::showShippersToggled, this, &MainWindow::setShippersVisible);
    // The date pickers are reset each time the window becomes active, which also happens when a
    // modal window closes.
    connect(this, &MainWindow::activated, m_drafting, &DraftingPage::resetDatePickers);
    connectPages();
    connect(&m_session, &Session::reopened, this, &MainWindow::onReopened);

    // Commands placed out of sight that still answer their Alt keys. "&X 退出" closes the window
    // as "关闭 &X" does, so that button's Alt+X serves both: a second Alt+X would make the letter
    // shared, and a shared letter only moves the focus.
    auto *help = new QShortcut(QKeySequence(QStringLiteral("Alt+H")), this);
    // Alt+H opens the same system menu as the "系统 &S" button, at the mouse position.
    connect(help, &QShortcut::activated, this, [this] { m_systemMenu->popup(QCursor::pos()); });
    auto *goodsKey = new QShortcut(QKeySequence(QStringLiteral("Alt+M")), this);
    connect(goodsKey, &QShortcut::activated, this, &MainWindow::openGoods);

    m_noticeTimer = new QTimer(this);
    // With onNoticeTick, this 1-second interval shows the notice on the fifth tick, about five
    // seconds after start.
    m_noticeTimer->setInterval(1000);
    connect(m_noticeTimer, &QTimer::timeout, this, &MainWindow::onNoticeTick);
    FocusNavigator::install(this);
}

MainWindow::~MainWindow() = default;

void MainWindow::connectPages()
{
    RegisterList &list = m_session.registerList();
    // Failures are shown as an error dialog; a successful Status is silent.
    const auto report = [this](const Status &st) {
        if (!st)
            m_dialogs.error(this, st.error());
    };
    // A click on a shipper does two things: the drafting page follows that shipper, and the
    // register list is narrowed to that shipper's waybills.
    connect(m_shippers, &ShipperPanel::shipperClicked, this, [this, &list, report](const QString &name) {
        m_drafting->followShipper(name);
        report(list.showShipper(name));
    });
    connect(m_shippers, &ShipperPanel::searched, this,
            [&list, report](const QString &text) { report(list.showShipperLike(text)); });
    // After a waybill is issued, the register list is read again so the new record appears.
    connect(m_drafting, &DraftingPage::issued, this, [&list, report] { report(list.refresh()); });
    // The register page asks for the draft's shipper through this callback each time it needs it,
    // so it always gets the current header value.
    m_register->setDraftShipperSource([this] { return m_session.draftHeader().shipperName(); });
    // Copied goods land in the draft lines, which are reloaded, and tab 0, the drafting page, is
    // brought forward to show them.
    connect(m_register, &RegisterPage::goodsCopied, this, [this, report] {
        report(m_session.draftLines().reload());
        m_pages->setCurrentIndex(0);
    });
    connect(m_drafting->grid(), &GoodsGrid::catalogueRequested, this, &MainWindow::openGoodsPicker);
    connect(m_register, &RegisterPage::reprintRequested, this, [this](const QString &number) {
        const WaybillLines &lines = m_register->lines();
        // The reprint receives totals of the three columns over the lines the register page
        // currently holds.
        reprintWaybill(m_session, m_dialogs, this, number,
                       {lines.sum(QStringLiteral("散数")), lines.sum(QStringLiteral("单位数量")),
                        lines.sum(QStringLiteral("金额"))});
    });
}

QWidget *MainWindow::buildBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel8"));
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 2, 0);
    layout->setSpacing(4);
    auto add = [&](const char *name, const QString &caption, auto slot) {
        auto *b = new QPushButton(caption, bar);
        b->setObjectName(QString::fromLatin1(name));
        // Tab focus only: clicking a corner button leaves the keyboard focus in the field being
        // edited.
        b->setFocusPolicy(Qt::TabFocus);
        layout->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
    };
    add("BitBtn2", QStringLiteral("统计报表 &R"), [this] { openStatistics(); });
    add("BitBtn4", QStringLiteral("系统 &S"), [this] { m_systemMenu->popup(QCursor::pos()); });
    add("BitBtn3", QStringLiteral("关闭 &X"), [this] { close(); });
    return bar;
}

void MainWindow::buildMenu()
{
    m_systemMenu = new QMenu(this);
    m_systemMenu->setObjectName(QStringLiteral("PopupMenu3"));
    // Each menu entry runs its action when triggered; an empty std::function leaves the entry
    // disabled.
    auto item = [this](const QString &caption, std::function<void()> action) {
        QAction *a = m_systemMenu->addAction(caption);
        if (action)
            connect(a, &QAction::triggered, this, action);
        else
            a->setEnabled(false); // its window is not part of this build yet
        return a;
    };
    item(QStringLiteral("帮助"), [this] { openHelp(); });
    item(divider, [] {});
    item(QStringLiteral("用户管理"), [this] { openUserEditor(); });
    item(QStringLiteral("公司资料"), [this] { openCompanyProfile(); });
    item(QStringLiteral("始发站"), [this] { openReferenceList(QStringLiteral("sfz")); });
    item(QStringLiteral("目的站"), [this] { openReferenceList(QStringLiteral("mdz")); });
    item(QStringLiteral("收货人"), [this] { openReferenceList(QStringLiteral("shr")); });
    item(QStringLiteral("到达站"), [this] { openReferenceList(QStringLiteral("ddz")); });
    item(QStringLiteral("航班"), [this] { openReferenceList(QStringLiteral("kyhb")); });
    item(divider, [] {});
    item(QStringLiteral("数据备份"), [this] { openBackup(); });
    item(QStringLiteral("数据恢复"), [this] { openRestore(); });
    item(divider, [] {});
    item(QStringLiteral("计算器"), [this] { openCalculator(); });
    item(QStringLiteral("关于"), [this] { openAbout(); });

    m_reportMenu = new QMenu(this);
    m_reportMenu->setObjectName(QStringLiteral("PopupMenu2"));
    // One action per report kind; choosing one opens the kept statistics window maximized and
    // modal with that kind selected.
    for (reports::ReportKind kind : reports::allKinds())
        connect(m_reportMenu->addAction(reports::kindName(kind)), &QAction::triggered, this, [this, kind] {
            StatisticsWindow &window = statistics();
            window.setKind(kind);
            window.setWindowState(window.windowState() | Qt::WindowMaximized);
            m_dialogs.exec(&window);
        });
}

bool MainWindow::start()
{
    LoginDialog login(m_session, m_dialogs, this);
    // LoginDialog ignores reject(), so anything other than Accepted here means the user chose to
    // quit.
    if (m_dialogs.exec(&login) != QDialog::Accepted)
        return false;
    // Kept for the user editor, which shows that name's rows.
    m_loginName = login.typedName();
    // Nothing is written before the background read of every page found the file sound.
    if (Status st = m_session.fileCheck(); !st) {
        m_dialogs.error(this, st.error());
        return false;
    }
    // Restarting the count here makes the five ticks run from this start.
    m_ticks = 0;
    m_noticeTimer->start();
    m_shippers->reload();
    m_drafting->prepare();
    m_pages->setCurrentIndex(0);
    // The folder is fixed at start, so closing after midnight still backs up into the start day's
    // folder.
    prepareBackupFolder();
    // The look comes from the company profile, which can be read only once the session is open.
    applyLook(*qApp, m_session.profile().standardLook());
    m_drafting->followShipper(m_session.draftHeader().shipperName());
    // From here on closing backs up, and a restore that removes the logged-in user asks for a new
    // login.
    m_started = true;
    return true;
}

void MainWindow::prepareBackupFolder()
{
    // A folder that cannot be created shows up when the backup itself runs.
    m_backupFolder = data_folder::dayBackupFolder(m_session.dataDir(), m_session.today());
    data_folder::ensureDayBackupFolder(m_session.dataDir(), m_session.today());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_started) {
        // Cleared first, so the backup is attempted at most once per start even if close events
        // repeat.
        m_started = false;
        // A value typed but not saved yet belongs in the copy.
        Status st = m_session.draftHeader().post();
        if (st) {
            // The start day's folder even past midnight; made again should it have gone.
            QDir().mkpath(m_backupFolder);
            // The backup needs the header's post to have succeeded; a failure at either step skips
            // the remaining work and is reported below.
            st = maintenance::BackupTo(m_session.db(), m_backupFolder, m_session.clock().now());
        }
        if (!st)
            m_dialogs.message(this, st.error());
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::onNoticeTick()
{
    // Ticks 1 to 4 return at once; the fifth stops the timer, so the notice is offered once per
    // start.
    if (++m_ticks < 5)
        return;
    m_noticeTimer->stop();
    showNoticeIfWanted();
}

void MainWindow::showNoticeIfWanted()
{
    if (m_session.user().noNotice)
        return;
    NoticeDialog notice(m_session, m_dialogs, this);
    m_dialogs.exec(&notice);
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // ActivationChange arrives on both gaining and losing activation; isActiveWindow keeps only
    // the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        emit activated();
}

void MainWindow::setShippersVisible(bool visible)
{
    m_shippers->setVisible(visible);
}

void MainWindow::openStatistics()
{
    if (!m_session.allows(rights::Guard::Statistics)) {
        m_dialogs.message(this, rights::refusal(rights::Guard::Statistics));
        return;
    }
    // The report menu opens only after the rights check passes; a refusal is a message instead.
    m_reportMenu->popup(QCursor::pos());
}

StatisticsWindow &MainWindow::statistics()
{
    if (!m_statistics)
        m_statistics = new StatisticsWindow(m_session, m_dialogs, this);
    return *m_statistics;
}

GoodsWindow &MainWindow::goods()
{
    if (!m_goods) {
        m_goods = new GoodsWindow(m_session, m_dialogs, this);
        // Connected once, at creation, so one request never opens the label window twice.
        connect(m_goods, &GoodsWindow::labelsRequested, this, &MainWindow::openLabels);
    }
    return *m_goods;
}

void MainWindow::openGoods()
{
    GoodsWindow &window = goods();
    window.setMode(QStringLiteral("xg"));
    window.setQuantityColumnShown(true);
    window.showList();
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    m_dialogs.exec(&window);
}

void MainWindow::openLabels(const QVariantMap &goodsRow)
{
    // Made once, so the count typed stays between openings.
    if (!m_labels)
        m_labels = new LabelWindow(m_session, m_dialogs, m_goods);
    m_labels->setGoods(goodsRow);
    m_dialogs.exec(m_labels);
}

void MainWindow::openGoodsPicker(int draftRow)
{
    GoodsWindow &window = goods();
    window.setMode(QStringLiteral("xz"));
    window.setQuantityColumnShown(false);
    window.setPickTarget(draftRow);
    window.showList();
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    m_dialogs.exec(&window);
    // A row of 0 or more means a goods item was picked; the picked draft line's "名称" cell becomes
    // current and the grid takes the focus.
    if (const int row = window.pickedRow(); row >= 0) {
        GoodsGrid *grid = m_drafting->grid();
        grid->setCurrentIndex(grid->model()->index(row, DraftLines::columnIndex(QStringLiteral("名称"))));
        grid->setFocus();
    }
}

void MainWindow::openUserEditor()
{
    UserEditor editor(m_session, m_dialogs, m_loginName, this);
    m_dialogs.exec(&editor);
}

void MainWindow::openHelp()
{
    help::HelpKey::open(QString());
}

void MainWindow::openCalculator()
{
    for (const char *name :
         {"gnome-calculator", "kcalc", "mate-calc", "galculator", "qalculate-gtk", "xcalc"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!program.isEmpty() && QProcess::startDetached(program, {}))
            return;
    }
    m_dialogs.message(this, QStringLiteral("本机没有安装计算器程序。"));
}

void MainWindow::openReferenceList(const QString &table)
{
    ReferenceListWindow window(m_session, m_dialogs, table, this);
    m_dialogs.exec(&window);
}

void MainWindow::openCompanyProfile()
{
    CompanyProfileWindow window(m_session, m_dialogs, this);
    m_dialogs.exec(&window);
    // The number shown follows a changed numbering mode or prefix.
    m_drafting->refreshNumber();
}

void MainWindow::openBackup()
{
    BackupDialog dialog(m_session, m_dialogs, this);
    m_dialogs.exec(&dialog);
}

void MainWindow::openRestore()
{
    if (!m_session.allows(rights::Guard::Restore)) {
        m_dialogs.message(this, rights::refusal(rights::Guard::Restore));
        return;
    }
    // The source chosen last time is handed in and read back afterwards, so the next restore
    // starts from it.
    RestoreDialog dialog(m_session, m_dialogs, m_restoreSource, this);
    m_dialogs.exec(&dialog);
    m_restoreSource = dialog.source();
    // The logged-in user is gone from the restored users: whoever goes on logs in again.
    if (m_started && m_session.user().rowId == 0) {
        LoginDialog login(m_session, m_dialogs, this);
        if (m_dialogs.exec(&login) != QDialog::Accepted) {
            // Declining the new login closes the window, which runs the closing backup.
            close();
            return;
        }
        m_loginName = login.typedName();
    }
}

void MainWindow::onReopened()
{
    // The same page steps as start(), so every page shows the restored data.
    m_shippers->reload();
    m_drafting->prepare();
    m_register->refreshPickLists();
    m_drafting->followShipper(m_session.draftHeader().shipperName());
}

void MainWindow::openAbout()
{
    AboutDialog about(this);
    m_dialogs.exec(&about);
}

} // namespace velquor
