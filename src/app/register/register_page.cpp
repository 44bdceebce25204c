/*
 * Builds the register page: filter boxes with date pickers and pick-list buttons, a command bar,
 * the waybill list grid with its total footer, and the goods-line grid below a vertical splitter.
 * A pause in typing in any filter box re-opens the session's register list with a new statement.
 * Each reload updates the sort arrow and the footer total, then keeps or resets the current row.
 * The current-row change loads that waybill's goods lines and emits its number. The status,
 * delete, edit and copy commands act on the current waybill, show their outcome through report,
 * and refresh the list when done, while a write from the goods-line grid refreshes the list
 * without reloading the lines.
 */
#include "app/register/register_page.h"

#include "app/dialogs/dialogs.h"
#include "app/register/lines_grid.h"
#include "app/register/outcome_report.h"
#include "app/register/row_pick_button.h"
#include "app/register/status_row_delegate.h"
#include "app/register/waybill_edit_dialog.h"
#include "app/shell/look.h"
#include "app/widgets/box_with_button.h"
#include "app/widgets/footer_row.h"
#include "app/widgets/grid_columns.h"
#include "app/widgets/typing_pause.h"
#include "core/refdata/pick_lists.h"
#include "core/register/pick_lists.h"
#include "core/register/register_list.h"
#include "core/register/waybill_copy.h"
#include "core/register/waybill_lines.h"
#include "core/session/session.h"
#include "core/util/number_format.h"
#include "core/util/text.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace velquor {
namespace {

// Filter captions are right-aligned and vertically centred so each sits against its box in the
// next grid column.
QLabel *label(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

RegisterPage::RegisterPage(Session &session, Dialogs &dialogs, QWidget *parent)
    : QWidget(parent), m_session(session), m_dialogs(dialogs), m_list(session.registerList()),
      m_lines(new WaybillLines(session, this))
{
    setObjectName(QStringLiteral("TabSheet2"));
    // buildGrid must run first: the layout below adds m_grid and m_footer, and connectList later
    // uses m_grid's selection model.
    buildGrid();
    m_linesGrid =
        new LinesGrid(*m_lines, dialogs, WaybillLines::Place::Register, QStringLiteral("cpgrid"), this);
    // Only on this page does leaving the goods-line grid with an unsaved change ask whether to
    // save it.
    m_linesGrid->setAskWhenLeft(true);

    auto *top = new QWidget(this);
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    topLayout->addWidget(m_grid, 1);
    topLayout->addWidget(m_footer);
    auto *bottom = new QWidget(this);
    auto *bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setSpacing(2);
    bottomLayout->addWidget(buildGoodsSearch());
    bottomLayout->addWidget(m_linesGrid, 1);
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(top);
    split->addWidget(bottom);
    // The list takes three parts of the height and the goods lines two, and neither side can be
    // dragged shut.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setChildrenCollapsible(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(buildFilters());
    layout->addWidget(buildButtons());
    layout->addWidget(split, 1);
    // The date pickers are left out of the tab chain, which runs from the free box through both
    // date boxes to shipper, status and payment.
    setTabOrder(m_free, m_dateFrom);
    setTabOrder(m_dateFrom, m_dateTo);
    setTabOrder(m_dateTo, m_shipper);
    setTabOrder(m_shipper, m_status);
    setTabOrder(m_status, m_payment);

    connectList();
    // Runs after connectList. The pickers' signals are blocked inside, so the date boxes stay
    // empty and no filter runs while the page is built.
    resetDates();
}

RegisterPage::~RegisterPage() = default;

QLineEdit *RegisterPage::addBox(QWidget *parent, const char *name, int width)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMinimumWidth(width);
    // Every filter box re-applies the whole six-box filter through its TypingPause, not just its
    // own condition.
    new TypingPause(box, [this] { applyFilter(); });
    return box;
}

QWidget *RegisterPage::buildFilters()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(4);

    // Each picker writes its date into its text box on a date change and also on a calendar click,
    // because clicking the date already selected changes nothing and so emits no dateChanged.
    const auto picker = [panel](const char *name, QLineEdit *box) {
        auto *edit = new QDateEdit(panel);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setCalendarPopup(true);
        edit->calendarWidget()->setLocale(chineseLocale());
        edit->setDisplayFormat(text::shortDateFormat());
        // Click focus keeps the pickers out of keyboard tabbing, leaving the text boxes as the
        // place where dates are typed.
        edit->setFocusPolicy(Qt::ClickFocus);
        edit->setFixedWidth(106);
        const auto write = [box](QDate date) { box->setText(text::formatShortDate(date)); };
        QObject::connect(edit, &QDateEdit::dateChanged, box, write);
        QObject::connect(edit->calendarWidget(), &QCalendarWidget::clicked, box, write);
        return edit;
    };

    m_free = addBox(panel, "locedit", 120);
    m_dateFrom = addBox(panel, "rqedit", 80);
    m_dateTo = addBox(panel, "TqEdit", 80);
    m_pickFrom = picker("sfd", m_dateFrom);
    m_pickTo = picker("std", m_dateTo);
    // Return in the from-date box moves on to the to-date box.
    connect(m_dateFrom, &QLineEdit::returnPressed, m_dateTo, [this] { m_dateTo->setFocus(); });
    grid->addWidget(label(QStringLiteral("智能查询："), panel), 0, 0);
    grid->addWidget(m_free, 0, 1);
    grid->addWidget(label(QStringLiteral("日期从："), panel), 0, 2);
    grid->addWidget(boxWithButton(m_dateFrom, m_pickFrom, panel), 0, 3);
    grid->addWidget(label(QStringLiteral("日期到："), panel), 0, 4);
    grid->addWidget(boxWithButton(m_dateTo, m_pickTo, panel), 0, 5);

    // A pick button writes the picked row's first-column text into its box.
    const auto pick = [this, panel](const char *name, QLineEdit *box) {
        auto *button = new RowPickButton(panel);
        button->setObjectName(QString::fromLatin1(name));
        connect(button, &RowPickButton::picked, box, &QLineEdit::setText);
        return button;
    };
    m_shipper = addBox(panel, "khedit", 120);
    m_status = addBox(panel, "ztedit", 70);
    m_payment = addBox(panel, "skedit", 70);
    m_shipperPick = pick("skh", m_shipper);
    m_statusPick = pick("szt", m_status);
    m_paymentPick = pick("skloc", m_payment);
    // Needs the three pick buttons created just above.
    setPickSources();
    grid->addWidget(label(QStringLiteral("托运人："), panel), 1, 0);
    grid->addWidget(boxWithButton(m_shipper, m_shipperPick, panel), 1, 1);
    grid->addWidget(label(QStringLiteral("状态："), panel), 1, 2);
    grid->addWidget(boxWithButton(m_status, m_statusPick, panel), 1, 3);
    grid->addWidget(label(QStringLiteral("付款方式："), panel), 1, 4);
    grid->addWidget(boxWithButton(m_payment, m_paymentPick, panel), 1, 5);
    // Boxes as wide as their values need; a wide screen leaves the room at the right.
    for (QLineEdit *box : {m_free, m_shipper})
        capWidth(box, 320);
    for (QLineEdit *box : {m_dateFrom, m_dateTo})
        capWidth(box, 240);
    for (QLineEdit *box : {m_status, m_payment})
        capWidth(box, 200);
    // The spare column takes any extra width, so the filter fields stay packed at the left.
    grid->setColumnStretch(6, 1);
    return panel;
}

QWidget *RegisterPage::buildButtons()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel2"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Buttons are added to the bar in the order they are created.
    const auto button = [&](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, bar);
        b->setObjectName(QString::fromLatin1(name));
        row->addWidget(b);
        return b;
    };
    m_statusMenu = new QMenu(this);
    m_statusMenu->setObjectName(QStringLiteral("PopupMenu1"));
    using waybill_register::StatusEntry;
    const QList<QPair<QString, StatusEntry>> entries = {{QStringLiteral("未打印 &W"), StatusEntry::Unprinted},
                                                        {QStringLiteral("已打印 &Y"), StatusEntry::Printed},
                                                        {QStringLiteral("已收款 &S"), StatusEntry::Paid},
                                                        {QStringLiteral("已作废 &F"), StatusEntry::Void}};
    // The init-capture copies the entry because a structured binding cannot be captured by name
    // before C++20. Each action calls changeStatus with its own entry.
    for (const auto &[caption, entry] : entries)
        connect(m_statusMenu->addAction(caption), &QAction::triggered, this,
                [this, e = entry] { changeStatus(e); });
    connect(m_statusMenu->addAction(QStringLiteral("删除   &D")), &QAction::triggered, this,
            &RegisterPage::deleteWaybill);

    QPushButton *status = button("czbtn", QStringLiteral("空运单记录 操作&O"));
    // The status and delete menu opens where the mouse cursor is, not under the button.
    connect(status, &QPushButton::clicked, this, [this] { m_statusMenu->popup(QCursor::pos()); });
    connect(button("xgbtn", QStringLiteral("空运单记录 修改&E")), &QPushButton::clicked, this,
            &RegisterPage::openEditDialog);
    connect(button("fzbtn", QStringLiteral("复制 空运单货物&C")), &QPushButton::clicked, this,
            &RegisterPage::copyGoods);
    QPushButton *reprint = button("BitBtn7", QStringLiteral("空运单记录 打印&P"));
    // The page only emits the request with the current number; the printing is done by whatever
    // receives reprintRequested.
    connect(reprint, &QPushButton::clicked, this, &RegisterPage::requestReprint);
    row->addStretch();
    return bar;
}

QWidget *RegisterPage::buildGoodsSearch()
{
    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("Panel5"));
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("商品代号、货物品名 智能查找："), strip));
    m_goods = new QLineEdit(strip);
    m_goods->setObjectName(QStringLiteral("sploc"));
    m_goods->setFixedWidth(220);
    // An empty goods box falls back to the filter boxes; see searchByGoods.
    new TypingPause(m_goods, [this] { searchByGoods(); });
    row->addWidget(m_goods);
    row->addStretch();
    return strip;
}

void RegisterPage::buildGrid()
{
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("shdgrid"));
    // The grid shows the session's register list model itself, so every reload of that list is
    // seen here.
    m_grid->setModel(&m_list);
    m_grid->setToolTip(QStringLiteral("按 每栏标题 可以排序"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The delegate is told which column holds 状态.
    m_grid->setItemDelegate(new StatusRowDelegate(RegisterList::columnIndex(QStringLiteral("状态")), m_grid));
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(30);
    m_grid->verticalHeader()->hide();
    m_grid->setWordWrap(false);
    QHeaderView *header = m_grid->horizontalHeader();
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    applyColumnTable(m_grid, RegisterList::columns());
    // Sorting is done by the list. The header's arrow is set only in onListReloaded, from the
    // list's own sort column and direction.
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
        if (Status st = m_list.sortByColumn(column); !st)
            m_dialogs.error(this, st.error());
    });
    connect(m_grid, &QTableView::doubleClicked, this, &RegisterPage::openEditDialog);

    // A single footer row sits under the waybill grid and shows the 总金额 total in red.
    m_footer = new FooterRow(m_grid, this);
    m_footer->setTextColor(Qt::red);
}

void RegisterPage::connectList()
{
    connect(&m_list, &RegisterList::reloaded, this, &RegisterPage::onListReloaded);
    connect(&m_list, &RegisterList::readFailed, this, [this](const QString &message) {
        // The error box is opened through a queued call, so it appears after the list's emitting
        // code has returned instead of inside it.
        QMetaObject::invokeMethod(
            this, [this, message] { m_dialogs.error(this, message); }, Qt::QueuedConnection);
    });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &index) {
                // m_shownRow records the row so that a re-read of the same statement can return to
                // it in onListReloaded.
                m_shownRow = index.row();
                showLines();
                emit currentWaybillChanged(currentWaybill());
            });
    // A goods-line write refreshes the list for its new totals while keeping the lines model as it
    // is.
    connect(m_lines, &WaybillLines::written, this, &RegisterPage::refreshKeepingLines);
}

void RegisterPage::resetDates()
{
    // Blocking the pickers keeps their dateChanged from writing the dates into the text boxes.
    const QSignalBlocker blockFrom(m_pickFrom);
    const QSignalBlocker blockTo(m_pickTo);
    m_pickFrom->setDate(m_session.today().addDays(-30));
    m_pickTo->setDate(m_session.today());
}

void RegisterPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The first show opens the list. A later show with no current row runs onListReloaded again,
    // which selects a row and loads its lines.
    if (!m_list.isOpen()) {
        if (Status st = m_list.ensureOpen(); !st)
            m_dialogs.error(this, st.error());
    } else if (!m_grid->currentIndex().isValid()) {
        onListReloaded();
    }
}

void RegisterPage::refreshPickLists()
{
    // Read again when a list is next opened.
    m_shipperPick->invalidate();
    m_paymentPick->invalidate();
}

void RegisterPage::setPickSources()
{
    // Read when a list is opened, never on the page's first visit: the statuses are fixed words,
    // the shippers and payment methods come from their indexes.
    const auto single = [](const QStringList &values) {
        QList<QStringList> rows;
        for (const QString &v : values)
            rows.append({v});
        return rows;
    };
    // Statuses are single-column rows, set once.
    m_statusPick->setRows(single(waybill_register::statusWords()));
    // Shipper rows have a name and an address column; picking one writes the name. A read failure
    // shows an error and leaves the list empty.
    m_shipperPick->setRowSource([this] {
        auto shippers = waybill_register::shippersWithWaybills(m_session.db());
        QList<QStringList> rows;
        if (!shippers) {
            m_dialogs.error(this, shippers.error());
            return rows;
        }
        for (const auto &s : *shippers)
            rows.append({s.name, s.address});
        return rows;
    });
    m_paymentPick->setRowSource([this, single] {
        auto payments = pick_lists::paymentMethods(m_session.db());
        if (!payments)
            m_dialogs.error(this, payments.error());
        // A failed read shows an error and gives an empty list.
        return payments ? single(*payments) : QList<QStringList>();
    });
}

QString RegisterPage::currentWaybill() const
{
    const QModelIndex current = m_grid->currentIndex();
    // Returns the number of the grid's current row, or an empty string when there is none.
    return current.isValid() ? m_list.numberAt(current.row()) : QString();
}

void RegisterPage::applyFilter()
{
    const RegisterFilter filter =
        ApplyRegisterFilter({m_free->text(), m_dateFrom->text(), m_dateTo->text(), m_shipper->text(),
                             m_status->text(), m_payment->text()});
    const QString hint = QStringLiteral("日期格式不正确，应为 %1").arg(text::shortDateFormat());
    // Each date box is marked red with a tooltip giving the expected format when its text is not a
    // valid date, and the mark is cleared when it is.
    for (const auto &[box, bad] :
         {std::pair{m_dateFrom, filter.badDateFrom}, std::pair{m_dateTo, filter.badDateTo}}) {
        box->setStyleSheet(bad ? QStringLiteral("QLineEdit { color: red; }") : QString());
        box->setToolTip(bad ? hint : QString());
    }
    // The list is opened with the filter's statement whatever the date flags are.
    if (Status st = m_list.open(filter.statement); !st)
        m_dialogs.error(this, st.error());
}

void RegisterPage::searchByGoods()
{
    // An empty goods box goes back to the filter boxes.
    if (m_goods->text().isEmpty()) {
        applyFilter();
        return;
    }
    if (Status st = m_list.open(SearchRegisterByGoods(m_goods->text())); !st)
        m_dialogs.error(this, st.error());
}

void RegisterPage::onListReloaded()
{
    // A waybill issued, deleted or edited may bring or take a shipper or payment method.
    m_shipperPick->invalidate();
    m_paymentPick->invalidate();
    // A re-read of the same rows keeps the current row; another statement starts at the top.
    const bool same = m_shownStatement == m_list.statement();
    m_shownStatement = m_list.statement();
    QHeaderView *header = m_grid->horizontalHeader();
    // The header arrow follows the list's sort column; a negative column means unsorted, and then
    // no arrow is shown.
    header->setSortIndicatorShown(m_list.sortColumn() >= 0);
    if (m_list.sortColumn() >= 0)
        header->setSortIndicator(m_list.sortColumn(),
                                 m_list.sortDescending() ? Qt::DescendingOrder : Qt::AscendingOrder);
    // The footer shows the list's total settled as money.
    m_footer->setText(RegisterList::columnIndex(QStringLiteral("总金额")),
                      number::format(number::settle(m_list.total(), number::Style::Money)));
    const int rows = m_list.rowCount();
    fitColumns();
    // Example: the same statement, m_shownRow 7 and 5 rows gives row 4; a new statement gives row
    // 0; no rows gives -1. The current column is kept, or is 0 when there is none.
    const int row = rows == 0 ? -1 : same ? qBound(0, m_shownRow, rows - 1) : 0;
    // With no rows, showLines loads the empty number into the goods lines and listeners get an
    // empty number.
    if (row < 0) {
        m_shownRow = -1;
        showLines();
        emit currentWaybillChanged(QString());
        return;
    }
    // Setting the current row re-reads the goods lines through currentRowChanged.
    m_grid->setCurrentIndex(m_list.index(row, qMax(0, m_grid->currentIndex().column())));
}

void RegisterPage::fitColumns()
{
    // Once, on the first rows shown: the columns widen to their contents (within reason) and
    // then stay as the user leaves them.
    if (m_columnsFitted || m_list.rowCount() == 0)
        return;
    m_columnsFitted = true;
    for (int c = 0; c < RegisterList::columns().size(); ++c) {
        m_grid->resizeColumnToContents(c);
        const int wanted = m_grid->columnWidth(c);
        // Example: a table width of 60 with contents needing 400 gives 320; contents needing 30
        // give 60.
        m_grid->setColumnWidth(c, qBound(RegisterList::columns()[c].width, wanted, 320));
    }
}

void RegisterPage::showLines()
{
    const QString number = currentWaybill();
    // m_keepLines is cleared on every call. Only the first showLines after refreshKeepingLines can
    // skip the load, and only while the current waybill is the one already in m_lines.
    const bool keep = m_keepLines && number == m_lines->number();
    m_keepLines = false;
    if (keep)
        return;
    if (Status st = m_lines->load(number); !st)
        m_dialogs.error(this, st.error());
}

void RegisterPage::refreshKeepingLines()
{
    // The lines were just written from this model: the list only needs the new totals.
    m_keepLines = true;
    if (Status st = m_list.refresh(); !st)
        m_dialogs.error(this, st.error());
    m_keepLines = false;
}

void RegisterPage::changeStatus(waybill_register::StatusEntry entry)
{
    const QString number = currentWaybill();
    // With no current waybill this does nothing. The user's right goes to changeStatus, and the
    // list is refreshed only when the change was done.
    if (number.isEmpty())
        return;
    if (report(m_dialogs, this,
               waybill_register::changeStatus(m_session.db(), m_session.user().right, number, entry)))
        if (Status st = m_list.refresh(); !st)
            m_dialogs.error(this, st.error());
}

void RegisterPage::deleteWaybill()
{
    const QString number = currentWaybill();
    // The check is shown and ends the command before the question is asked; the list is refreshed
    // only after a delete that was done.
    if (!report(m_dialogs, this, waybill_register::checkDeletable(m_session.db(), number)))
        return;
    if (!m_dialogs.question(this, QStringLiteral("您是否真的要删除这笔空运单记录吗?"),
                            QStringLiteral("提示信息")))
        return;
    if (report(m_dialogs, this, waybill_register::deleteWaybill(m_session.db(), number)))
        if (Status st = m_list.refresh(); !st)
            m_dialogs.error(this, st.error());
}

void RegisterPage::copyGoods()
{
    const QString number = currentWaybill();
    // Nothing happens without a current waybill or a draft shipper; an unset source counts as an
    // empty shipper.
    const QString shipper = m_draftShipper ? m_draftShipper() : QString();
    if (number.isEmpty() || shipper.isEmpty())
        return;
    if (!m_dialogs.question(this, QStringLiteral("您是否确定要复制当前空运单记录吗?"),
                            QStringLiteral("信息")))
        return;
    if (!report(m_dialogs, this, waybill_register::copyGoodsToDraft(m_session.db(), number, shipper)))
        return;
    // Listeners hear of the copy before the confirmation box is shown.
    emit goodsCopied(shipper);
    m_dialogs.message(this, QStringLiteral("空运单记录已复制"), QStringLiteral("信息"),
                      Dialogs::Icon::Information);
}

void RegisterPage::openEditDialog()
{
    const QString number = currentWaybill();
    if (number.isEmpty())
        return;
    // The dialog works on the shared lines model, so m_lines must first hold this waybill's lines.
    if (m_lines->number() != number)
        showLines();
    WaybillEditDialog dialog(m_session, m_dialogs, *m_lines, number, this);
    m_dialogs.exec(&dialog);
    // The list is refreshed after the dialog closes, whatever the dialog's result.
    if (Status st = m_list.refresh(); !st)
        m_dialogs.error(this, st.error());
}

void RegisterPage::requestReprint()
{
    if (const QString number = currentWaybill(); !number.isEmpty())
        emit reprintRequested(number);
}

} // namespace velquor
