#pragma once

#include "core/register/register_statement.h"
#include "core/register/waybill_status.h"

#include <QWidget>

#include <functional>

class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;

namespace velquor {

class Dialogs;
class FooterRow;
class LinesGrid;
class RowPickButton;
class RegisterList;
class Session;
class WaybillLines;

/// The register page "空运记录": the issued waybills with their filters, their goods lines, the
/// status menu, deletion, line edits, the modification dialog and the copy of goods into a draft.
class RegisterPage : public QWidget
{
    Q_OBJECT
public:
    RegisterPage(Session &session, Dialogs &dialogs, QWidget *parent = nullptr);
    ~RegisterPage() override;

    /// The date pickers at start-up: sfd 30 days before today, std today; the boxes stay empty.
    void resetDates();
    /// Reads the filter pick-lists again (after a restore replaced the data).
    void refreshPickLists();
    /// 送货单号 of the current register row; empty when the list is empty.
    QString currentWaybill() const;
    /// Where "复制 空运单货物&C" copies to: the shipper the drafting page shows.
    void setDraftShipperSource(std::function<QString()> source) { m_draftShipper = std::move(source); }

    QMenu *statusMenu() const { return m_statusMenu; }
    WaybillLines &lines() const { return *m_lines; }
    LinesGrid *linesGrid() const { return m_linesGrid; }

    /// ApplyRegisterFilter: the list from the six filter boxes.
    void applyFilter();
    /// SearchRegisterByGoods with the text of sploc; an empty text goes back to the filter.
    void searchByGoods();
    void changeStatus(waybill_register::StatusEntry entry);
    void deleteWaybill();
    void copyGoods();
    void openEditDialog();
    /// "空运单记录 打印&P"
    void requestReprint();

signals:
    void currentWaybillChanged(const QString &number);
    /// "空运单记录 打印&P" on the waybill `number`.
    void reprintRequested(const QString &number);
    /// The draft lines of `shipper` were replaced by the current waybill's goods.
    void goodsCopied(const QString &shipper);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildFilters();
    QWidget *buildButtons();
    QWidget *buildGoodsSearch();
    void buildGrid();
    void connectList();
    QLineEdit *addBox(QWidget *parent, const char *name, int width);
    void setPickSources();
    void onListReloaded();
    void showLines();
    void fitColumns();
    void refreshKeepingLines();

    Session &m_session;
    Dialogs &m_dialogs;
    RegisterList &m_list;
    WaybillLines *m_lines = nullptr;
    std::function<QString()> m_draftShipper;

    QLineEdit *m_free = nullptr;
    QLineEdit *m_dateFrom = nullptr;
    QLineEdit *m_dateTo = nullptr;
    QDateEdit *m_pickFrom = nullptr;
    QDateEdit *m_pickTo = nullptr;
    QLineEdit *m_shipper = nullptr;
    QLineEdit *m_status = nullptr;
    QLineEdit *m_payment = nullptr;
    RowPickButton *m_shipperPick = nullptr;
    RowPickButton *m_statusPick = nullptr;
    RowPickButton *m_paymentPick = nullptr;
    QLineEdit *m_goods = nullptr;
    QMenu *m_statusMenu = nullptr;
    QTableView *m_grid = nullptr;
    FooterRow *m_footer = nullptr;
    LinesGrid *m_linesGrid = nullptr;

    RegisterStatement m_shownStatement;
    int m_shownRow = -1;
    bool m_keepLines = false;
    bool m_columnsFitted = false;
};

} // namespace velquor
