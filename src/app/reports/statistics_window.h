#pragma once

#include "core/reports/print_columns.h"
#include "core/reports/report_columns.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;

class QChartView;

namespace velquor {

class DateButton;
class Dialogs;
class FooterRow;
class GridExport;
class RowPickButton;
class Session;
class ShownGrid;
namespace reports {
class ReportModel;
}

/// The statistics window "空运统计报表" (Ttj_Form): statements of account and statistics over the
/// register, their prints, the spreadsheet export and the monthly chart. It lives for the whole
/// run, so its boxes, kind and last result are there again when it is reopened.
class StatisticsWindow : public QDialog
{
    Q_OBJECT
public:
    StatisticsWindow(Session &session, Dialogs &dialogs, QWidget *parent = nullptr);
    ~StatisticsWindow() override;

    /// Writes the kind (Ptype) without running it: the grid keeps what it shows.
    void setKind(reports::ReportKind kind);
    reports::ReportKind kind() const { return m_kind; }
    reports::ReportModel &model() const { return *m_model; }
    GridExport &exporter() const { return *m_export; }
    /// The window's own menu of kinds ("选择报表&R"); each item runs its kind at once.
    QMenu *kindMenu() const { return m_kindMenu; }

    /// Runs the current kind over the filter boxes. A refusal is shown and leaves the result.
    void RunReport();
    /// "导出Excel": runs the kind, then hands the grid to the spreadsheet application.
    void exportToSpreadsheet();
    void printStatement();
    void printReceipt();
    void printChart();
    void openPrintColumns();
    /// Shows the print settings on the grid (ApplyPrintColumns).
    void applyPrintColumns();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildInputs();
    QWidget *buildButtons();
    QWidget *buildStrip();
    QWidget *buildGridPage();
    QWidget *buildChartPage();
    void resetCalendars();
    void readShipperList();
    void readGoodsList();
    void showColumns();
    void showFooter();
    void bindChart();
    /// The print of the grid as the user sees it, under the statement or receipt header.
    void printGrid(bool receipt);

    Session &m_session;
    Dialogs &m_dialogs;
    reports::ReportKind m_kind = reports::ReportKind::Statement;
    reports::PrintColumns m_printColumns;
    reports::ReportModel *m_model = nullptr;
    std::unique_ptr<GridExport> m_export;

    QLabel *m_ptype = nullptr;
    QLineEdit *m_from = nullptr;
    QLineEdit *m_to = nullptr;
    QLineEdit *m_shipper = nullptr;
    QLineEdit *m_goods = nullptr;
    DateButton *m_fromPick = nullptr;
    DateButton *m_toPick = nullptr;
    RowPickButton *m_shipperPick = nullptr;
    RowPickButton *m_goodsPick = nullptr;
    QMenu *m_kindMenu = nullptr;
    QWidget *m_strip = nullptr;
    QCheckBox *m_landscape = nullptr;
    QTabWidget *m_pages = nullptr;
    QTableView *m_grid = nullptr;
    FooterRow *m_footer = nullptr;
    ShownGrid *m_shown = nullptr;
    QLabel *m_chartTitle = nullptr;
    QChartView *m_chartView = nullptr;
};

} // namespace velquor
