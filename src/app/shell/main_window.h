#pragma once

#include <QMainWindow>

class QMenu;
class QTabWidget;
class QTimer;

namespace velquor {

class Dialogs;
class DraftingPage;
class GoodsWindow;
class LabelWindow;
class LoginDialog;
class RegisterPage;
class Session;
class ShipperPanel;
class StatisticsWindow;

/// The main window (TForm1): shipper panel, drafting page, register page and the system menu.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    MainWindow(Session &session, Dialogs &dialogs, QWidget *parent = nullptr);
    ~MainWindow() override;

    /// Runs the login and the start-up steps; false when the user left the login with "&X 退出".
    bool start();

    QMenu *systemMenu() const { return m_systemMenu; }
    /// "统计报表 &R": after the rights check, the menu of report kinds at the cursor.
    void openStatistics();
    /// The menu of report kinds; each item shows the statistics window with that kind, not run.
    QMenu *reportMenu() const { return m_reportMenu; }
    /// The statistics window, made on first use and kept for the run.
    StatisticsWindow &statistics();
    /// The goods catalogue, made on first use and kept for the run.
    GoodsWindow &goods();
    /// "&M商品": the catalogue in its editing mode "xg", column 单位数量 shown.
    void openGoods();
    /// A double-click in the draft goods grid: the catalogue in picker mode "xz", column 单位数量
    /// hidden; a pick fills draft line `draftRow` (-1: a new line) and becomes the current line.
    void openGoodsPicker(int draftRow);
    /// "&B打印条码" of the catalogue: the label window (TtmForm) for that goods row.
    void openLabels(const QVariantMap &goodsRow);
    void openUserEditor();
    /// The list window of `table` (sfz, mdz, ddz, kyhb or shr).
    void openReferenceList(const QString &table);
    void openCompanyProfile();
    void openHelp();
    void openCalculator();
    void openAbout();
    /// "数据备份" and "数据恢复" (the latter for 管理 and 财务 only).
    void openBackup();
    void openRestore();
    /// The day's backup folder of the start date, where closing backs up.
    const QString &dayBackupFolder() const { return m_backupFolder; }
    /// Shows or hides the shipper panel ("显示客户").
    void setShippersVisible(bool visible);
    /// The start-up notice, unless the user switched it off.
    void showNoticeIfWanted();

signals:
    /// The window became the active window (also after a modal window closed).
    void activated();

protected:
    void changeEvent(QEvent *event) override;
    /// Closing backs the data file up into the start day's folder first.
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenu();
    /// Ties the shipper tree, the drafting page and the register page together.
    void connectPages();
    QWidget *buildBar();
    void onNoticeTick();
    void prepareBackupFolder();
    /// The data file was replaced by a restore: every page re-reads it.
    void onReopened();

    Session &m_session;
    Dialogs &m_dialogs;
    QString m_loginName;
    ShipperPanel *m_shippers = nullptr;
    QTabWidget *m_pages = nullptr;
    DraftingPage *m_drafting = nullptr;
    RegisterPage *m_register = nullptr;
    QMenu *m_systemMenu = nullptr;
    QMenu *m_reportMenu = nullptr;
    StatisticsWindow *m_statistics = nullptr;
    GoodsWindow *m_goods = nullptr;
    LabelWindow *m_labels = nullptr;
    QTimer *m_noticeTimer = nullptr;
    int m_ticks = 0;
    bool m_started = false;
    QString m_backupFolder;
    QString m_restoreSource;
};

} // namespace velquor
