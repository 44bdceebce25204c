/*
 * StatisticsWindow is a dialog with date, shipper and goods filter boxes, a row of command
 * buttons, a strip of statement print settings, and two tabs: a grid over reports::ReportModel
 * with a footer of sums, and a bar chart. RunReport checks the boxes, has the model run the
 * current kind, and rebuilds the chart for monthly kinds; the model's reset signal then re-hides
 * columns and refills the footer. Prints and the spreadsheet export read the grid through
 * ShownGrid, so they follow the column order, widths and row heights the user set. The
 * print-column settings read at construction are kept in m_printColumns and passed to every run.
 * The date pickers go back to the last thirty days whenever the window is shown or activated.
 */
#include "app/reports/statistics_window.h"

#include "app/dialogs/dialogs.h"
#include "app/register/row_pick_button.h"
#include "app/reports/grid_export.h"
#include "app/reports/print_columns_dialog.h"
#include "app/reports/shown_grid.h"
#include "app/shell/focus_navigator.h"
#include "app/widgets/box_with_button.h"
#include "app/widgets/date_button.h"
#include "app/widgets/footer_row.h"
#include "core/register/pick_lists.h"
#include "core/reports/report_model.h"
#include "core/reports/report_pick_lists.h"
#include "core/reports/report_statement.h"
#include "core/session/session.h"
#include "core/util/number_format.h"
#include "core/util/text.h"
#include "print/statement_print.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

namespace velquor {
namespace {

// Builds a right-aligned label that sits to the left of its input box.
QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Returns a copy of base with the family list and point size replaced; the families are tried in
// the order given, so the second one covers systems without the first.
QFont fontOf(const QStringList &families, int pointSize, const QFont &base)
{
    QFont f = base;
    f.setFamilies(families);
    f.setPointSize(pointSize);
    return f;
}

/// The chart page as a print: the title over the chart, across an A4 page.
print::PrintJob chartPrintJob(const QString &title, QChartView *view)
{
    // The page is A4 landscape with zero margins; the 15 mm and 12 mm margins are instead cut from
    // the page rectangle while painting.
    QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(),
                       QPageLayout::Millimeter);
    // The print lambda can run after the window has changed, so the chart view is held through a
    // QPointer and nothing is painted if it has been deleted.
    QPointer<QChartView> chart(view);
    return {title, layout,
            [title, chart, font = view->font()](QPagedPaintDevice &device, const print::PaintOptions &) {
                if (!chart)
                    return;
                QPainter painter(&device);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setRenderHint(QPainter::TextAntialiasing);
                // Dots per millimetre come from the device's logical DPI: at 600 dpi this is 600 /
                // 25.4 ≈ 23.6, so the 15 mm side margin is about 354 dots.
                const double dotsPerMm = device.logicalDpiX() / 25.4;
                const QRectF page(0, 0, device.width(), device.height());
                const QRectF inner =
                    page.adjusted(15 * dotsPerMm, 12 * dotsPerMm, -15 * dotsPerMm, -12 * dotsPerMm);
                QFont titleFont = font;
                titleFont.setFamilies({QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC")});
                // Converts 16 points to device pixels: 16 × 25.4 / 72 ≈ 5.64 mm, and at 600 dpi
                // that is about 133 pixels.
                titleFont.setPixelSize(int(16 * 25.4 / 72 * dotsPerMm));
                painter.setFont(titleFont);
                const double titleHeight = 12 * dotsPerMm;
                painter.drawText(QRectF(inner.left(), inner.top(), inner.width(), titleHeight),
                                 Qt::AlignCenter, title);
                // The chart area starts 4 mm below the 12 mm title band and takes the rest of the
                // inner rectangle.
                const QRectF area = inner.adjusted(0, titleHeight + 4 * dotsPerMm, 0, 0);
                // The whole visible viewport is scaled into the area with its aspect ratio kept,
                // so the chart may leave space on one axis.
                chart->render(&painter, area, chart->viewport()->rect(), Qt::KeepAspectRatio);
            }};
}

} // namespace

// The build order matters. buildGridPage creates m_grid, m_shown and the model connections,
// buildStrip creates the m_strip that is disabled below, and buildInputs creates the pickers that
// resetCalendars sets at the end.
StatisticsWindow::StatisticsWindow(Session &session, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_session(session), m_dialogs(dialogs), m_model(new reports::ReportModel(this)),
      m_export(std::make_unique<GridExport>(dialogs))
{
    setObjectName(QStringLiteral("Ttj_Form"));
    setWindowTitle(QStringLiteral("空运统计报表"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setFont(fontOf({QStringLiteral("新宋体"), QStringLiteral("Noto Sans CJK SC")}, 11, font()));

    // This is a hidden label that holds the current kind's name; the export reads its text as the
    // title.
    m_ptype = new QLabel(reports::kindName(m_kind), this);
    m_ptype->setObjectName(QStringLiteral("Ptype"));
    m_ptype->hide();

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(buildGridPage(), QStringLiteral("统计资料"));
    m_pages->addTab(buildChartPage(), QStringLiteral("统计资料图形"));

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel1"));
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(6);
    topLayout->addWidget(buildInputs());
    topLayout->addWidget(buildButtons());
    topLayout->addWidget(buildStrip());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(top);
    layout->addWidget(m_pages, 1);

    // The print settings as they stand at start-up decide the statement columns until a run.
    if (auto settings = reports::PrintColumns::read(session.db()))
        m_printColumns = *settings;
    else
        m_dialogs.error(this, settings.error());
    // Statement is the starting kind, so the settings are applied to Statement's default visible
    // columns rather than to whatever the model holds.
    m_model->setColumnVisibility(
        reports::ApplyPrintColumns(reports::visibleColumns(reports::ReportKind::Statement), m_printColumns));
    showColumns();
    // The strip stays disabled until a run with the Statement kind enables it.
    m_strip->setEnabled(false);

    // Enter, Up and Down now move the focus between the window's controls.
    FocusNavigator::install(this);
    resetCalendars();
}

StatisticsWindow::~StatisticsWindow() = default;

QWidget *StatisticsWindow::buildInputs()
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const auto box = [panel](const char *name, int width) {
        auto *b = new QLineEdit(panel);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumWidth(width);
        return b;
    };
    m_from = box("fedit", 110);
    m_to = box("tedit", 110);
    m_shipper = box("khedit", 180);
    m_goods = box("hpedit", 160);
    m_fromPick = new DateButton(QStringLiteral("fd"), panel);
    m_toPick = new DateButton(QStringLiteral("td"), panel);
    // Each picker writes its chosen date into its box as a short date, with the box as the
    // connection's context.
    connect(m_fromPick, &DateButton::picked, m_from,
            [this](const QDate &d) { m_from->setText(text::formatShortDate(d)); });
    connect(m_toPick, &DateButton::picked, m_to,
            [this](const QDate &d) { m_to->setText(text::formatShortDate(d)); });
    m_shipperPick = new RowPickButton(panel);
    m_shipperPick->setObjectName(QStringLiteral("skh"));
    m_goodsPick = new RowPickButton(panel);
    m_goodsPick->setObjectName(QStringLiteral("shp"));
    // The lists are read as they open, so they hold the waybills issued meanwhile.
    connect(m_shipperPick, &QToolButton::pressed, this, &StatisticsWindow::readShipperList);
    connect(m_goodsPick, &QToolButton::pressed, this, &StatisticsWindow::readGoodsList);
    // The text picked from a list replaces the box's text.
    connect(m_shipperPick, &RowPickButton::picked, m_shipper, &QLineEdit::setText);
    connect(m_goodsPick, &RowPickButton::picked, m_goods, &QLineEdit::setText);

    row->addWidget(caption(QStringLiteral("日期 从："), panel));
    // The date boxes stretch by 2 and the name boxes by 3, with the final stretch taking the rest.
    row->addWidget(boxWithButton(m_from, m_fromPick, panel), 2);
    row->addWidget(caption(QStringLiteral("到："), panel));
    row->addWidget(boxWithButton(m_to, m_toPick, panel), 2);
    row->addSpacing(8);
    row->addWidget(caption(QStringLiteral("托运人："), panel));
    row->addWidget(boxWithButton(m_shipper, m_shipperPick, panel), 3);
    row->addSpacing(8);
    row->addWidget(caption(QStringLiteral("货物品名："), panel));
    row->addWidget(boxWithButton(m_goods, m_goodsPick, panel), 3);
    row->addStretch(1);
    return panel;
}

QWidget *StatisticsWindow::buildButtons()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Buttons are added to the row as they are created, so the order of the calls below is the
    // order on screen.
    const auto button = [&](const char *name, const QString &text) {
        auto *b = new QPushButton(text, bar);
        b->setObjectName(QString::fromLatin1(name));
        // No button becomes the dialog's automatic default, so an Enter pressed in a box moves the
        // focus instead of pressing a button.
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    m_kindMenu = new QMenu(this);
    m_kindMenu->setObjectName(QStringLiteral("PopupMenu1"));
    for (reports::ReportKind kind : reports::allKinds())
        connect(m_kindMenu->addAction(reports::kindName(kind)), &QAction::triggered, this, [this, kind] {
            setKind(kind);
            RunReport();
        });
    connect(button("BitBtn1", QStringLiteral("选择报表&R")), &QPushButton::clicked, this,
            [this] { m_kindMenu->popup(QCursor::pos()); });
    connect(button("tbtn", QStringLiteral("确定 &T")), &QPushButton::clicked, this,
            &StatisticsWindow::RunReport);
    connect(button("BitBtn2", QStringLiteral("导出Excel")), &QPushButton::clicked, this,
            &StatisticsWindow::exportToSpreadsheet);
    connect(button("BitBtn5", QStringLiteral("打印对账单&P")), &QPushButton::clicked, this,
            &StatisticsWindow::printStatement);
    connect(button("BitBtn6", QStringLiteral("打印收据&S")), &QPushButton::clicked, this,
            &StatisticsWindow::printReceipt);
    // Closing only rejects the dialog, which hides it; the window and its last result remain.
    connect(button("BitBtn4", QStringLiteral("关闭 &X")), &QPushButton::clicked, this, &QDialog::reject);
    row->addStretch();
    return bar;
}

QWidget *StatisticsWindow::buildStrip()
{
    m_strip = new QWidget(this);
    m_strip->setObjectName(QStringLiteral("span"));
    auto *row = new QHBoxLayout(m_strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *columns = new QPushButton(QStringLiteral("设置打印栏目&C"), m_strip);
    columns->setObjectName(QStringLiteral("BitBtn9"));
    columns->setAutoDefault(false);
    connect(columns, &QPushButton::clicked, this, &StatisticsWindow::openPrintColumns);
    m_landscape = new QCheckBox(QStringLiteral("横向打印"), m_strip);
    m_landscape->setObjectName(QStringLiteral("ck"));
    auto *hint = new QLabel(
        QStringLiteral("可以用鼠标直接调整栏目打印位置、行高、列宽，打印的对账单会自动调整。"), m_strip);
    hint->setObjectName(QStringLiteral("Label5"));
    hint->setStyleSheet(QStringLiteral("color: blue;"));
    row->addWidget(columns);
    row->addWidget(m_landscape);
    row->addWidget(hint);
    row->addStretch();
    return m_strip;
}

QWidget *StatisticsWindow::buildGridPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet1"));
    m_grid = new QTableView(page);
    m_grid->setObjectName(QStringLiteral("tjgrid"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setWordWrap(false);
    QHeaderView *header = m_grid->horizontalHeader();
    // Movable sections let the user drag columns; ShownGrid::columns reads that visual order for
    // prints and exports.
    header->setSectionsMovable(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setHighlightSections(false);
    const QList<GridColumn> &columns = reports::reportColumns();
    // Starting widths come from reportColumns, indexed by model column.
    for (int c = 0; c < columns.size(); ++c)
        m_grid->setColumnWidth(c, columns[c].width);
    QHeaderView *rows = m_grid->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Interactive);
    // Rows default to the font height plus 8; prints use this height for every row the user has
    // not resized.
    rows->setDefaultSectionSize(fontMetrics().height() + 8);
    rows->setMinimumWidth(14);
    // ShownGrid is created after setModel, because it connects to the model it finds on the view.
    m_shown = new ShownGrid(m_grid);

    m_footer = new FooterRow(m_grid, page);
    m_footer->setTextColor(Qt::red);
    connect(m_model, &reports::ReportModel::columnVisibilityChanged, this, &StatisticsWindow::showColumns);
    // After each run the model resets, so the hidden columns and the footer sums are refreshed
    // together.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        showColumns();
        showFooter();
    });
    connect(m_model, &reports::ReportModel::readFailed, this, [this](const QString &message) {
        // The error dialog is queued, so it opens after the model's current call has returned
        // rather than inside it.
        QMetaObject::invokeMethod(
            this, [this, message] { m_dialogs.error(this, message); }, Qt::QueuedConnection);
    });

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_footer);
    return page;
}

QWidget *StatisticsWindow::buildChartPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet2"));
    m_chartTitle = new QLabel(page);
    m_chartTitle->setObjectName(QStringLiteral("tmc"));
    m_chartTitle->setAlignment(Qt::AlignCenter);
    m_chartTitle->setFont(fontOf({QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC")}, 16, font()));

    auto *chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundRoundness(0);
    m_chartView = new QChartView(chart, page);
    m_chartView->setObjectName(QStringLiteral("DBChart1"));
    m_chartView->setRenderHint(QPainter::Antialiasing);

    auto *print = new QPushButton(QStringLiteral("打印统计图&T"), page);
    print->setObjectName(QStringLiteral("BitBtn7"));
    print->setAutoDefault(false);
    connect(print, &QPushButton::clicked, this, &StatisticsWindow::printChart);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(print);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(buttons);
    layout->addWidget(m_chartTitle);
    layout->addWidget(m_chartView, 1);
    return page;
}

void StatisticsWindow::setKind(reports::ReportKind kind)
{
    m_kind = kind;
    m_ptype->setText(reports::kindName(kind));
}

void StatisticsWindow::RunReport()
{
    // A refusal from missingInputMessage is shown as a message and leaves the model as it was; a
    // failed run shows the error; the chart is rebuilt only after a successful monthly run.
    const reports::ReportInputs inputs{m_from->text(), m_to->text(), m_shipper->text(), m_goods->text()};
    if (const QString missing = reports::missingInputMessage(m_kind, inputs); !missing.isEmpty()) {
        m_dialogs.message(this, missing);
    } else if (Status st = m_model->RunReport(m_session.db(), m_kind, inputs, m_printColumns); !st) {
        m_dialogs.error(this, st.error());
    } else if (reports::isMonthly(m_kind)) {
        bindChart();
    }
    // The strip follows the kind alone, so it is enabled for Statement even when the run was
    // refused.
    m_strip->setEnabled(m_kind == reports::ReportKind::Statement);
}

void StatisticsWindow::showColumns()
{
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_grid->setColumnHidden(c, !m_model->isColumnVisible(c));
}

void StatisticsWindow::showFooter()
{
    const QList<GridColumn> &columns = reports::reportColumns();
    // Only summed columns get footer text; the footer cells of other columns are left as they are.
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].summed)
            m_footer->setText(c, m_model->footerText(c));
}

void StatisticsWindow::bindChart()
{
    QChart *chart = m_chartView->chart();
    // Series and axes are removed first, so each run rebuilds the chart from scratch instead of
    // adding to it.
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis);
    m_chartTitle->setText(reports::kindName(m_kind));

    auto *set = new QBarSet(QStringLiteral("金额"));
    set->setColor(Qt::red);
    set->setBorderColor(Qt::darkRed);
    set->setLabelColor(Qt::black);
    QStringList labels;
    double top = 0;
    for (const reports::ReportModel::Bar &bar : m_model->chartBars()) {
        // Settled to cents, so a label reads 491.58 rather than a binary fraction.
        const double value = number::settle(bar.value, number::Style::Money);
        set->append(value);
        labels.append(bar.label);
        top = qMax(top, value);
    }
    auto *series = new QBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsFormat(QStringLiteral("@value"));
    chart->addSeries(series);
    auto *x = new QBarCategoryAxis;
    x->append(labels);
    auto *y = new QValueAxis;
    // This leaves 12% headroom above the tallest bar, so a top of 1000 gives a range of 0 to 1120.
    // With no bars, or only zero bars, the range is 0 to 1.
    y->setRange(0, top > 0 ? top * 1.12 : 1);
    // Nice numbers may widen the range further so that the ticks fall on round values.
    y->applyNiceNumbers();
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
}

void StatisticsWindow::applyPrintColumns()
{
    // Unlike the constructor, this starts from the model's current visibility and then applies the
    // settings to it.
    m_model->setColumnVisibility(reports::ApplyPrintColumns(m_model->columnVisibility(), m_printColumns));
}

void StatisticsWindow::openPrintColumns()
{
    PrintColumnsDialog dialog(
        m_session, m_dialogs, m_printColumns, [this] { applyPrintColumns(); }, this);
    m_dialogs.exec(&dialog);
}

void StatisticsWindow::exportToSpreadsheet()
{
    // The report is run first so the export matches the boxes; after a refused run, the earlier
    // result is exported.
    RunReport();
    m_export->run(this, m_ptype->text(), *m_model, m_shown->columns(), m_shown->titles(), m_session.dataDir(),
                  m_session.clock().now());
}

void StatisticsWindow::printGrid(bool receipt)
{
    // Each shown column's footer is the model's footer text for that column.
    const print::GridPrint grid = m_shown->print([this](int c) { return m_model->footerText(c); });
    const QString company = m_session.profile().text(QStringLiteral("中文名称"));
    const auto orientation = m_landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
    // The statement and the receipt print the same grid, company, shipper and date; only the
    // header layout differs.
    const print::PrintJob job =
        receipt ? print::PrintReceipt(grid, company, m_shipper->text(), m_session.today(), orientation)
                : print::PrintStatement(grid, company, m_shipper->text(), m_session.today(), orientation);
    m_dialogs.previewPrint(this, job);
}

void StatisticsWindow::printStatement()
{
    printGrid(false);
}

void StatisticsWindow::printReceipt()
{
    printGrid(true);
}

void StatisticsWindow::printChart()
{
    m_dialogs.previewPrint(this, chartPrintJob(m_chartTitle->text(), m_chartView));
}

void StatisticsWindow::resetCalendars()
{
    // Only the pickers' dates are set here, to today and thirty days before it; the text in the
    // boxes is left unchanged.
    m_fromPick->setDate(m_session.today().addDays(-30));
    m_toPick->setDate(m_session.today());
}

void StatisticsWindow::readShipperList()
{
    auto shippers = waybill_register::shippersWithWaybills(m_session.db());
    if (!shippers) {
        m_dialogs.error(this, shippers.error());
        return;
    }
    QList<QStringList> rows;
    for (const auto &s : *shippers)
        rows.append({s.name, s.address});
    m_shipperPick->setRows(rows);
}

void StatisticsWindow::readGoodsList()
{
    auto names = reports::readGoodsNames(m_session.db());
    if (!names) {
        m_dialogs.error(this, names.error());
        return;
    }
    QList<QStringList> rows;
    for (const QString &name : *names)
        rows.append({name});
    m_goodsPick->setRows(rows);
}

void StatisticsWindow::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Each time the window becomes active, the calendars reopen on the last thirty days.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        resetCalendars();
}

void StatisticsWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    resetCalendars();
}

} // namespace velquor
