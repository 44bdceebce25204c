/*
 * Shows the lines of one waybill from a shared WaybillLines model for a given place, with a footer
 * of column totals and a context menu to add, edit, delete and size lines. A line accepts input
 * only after beginAdd or beginEdit, and the model keeps the line in edit as editRow(). The grid
 * commits that line when the current row moves away from it, and asks about unsaved changes when
 * focus leaves for another control of the same window. Every model outcome goes through report()
 * for its message.
 */
#include "app/register/lines_grid.h"

#include "app/dialogs/dialogs.h"
#include "app/register/outcome_report.h"
#include "app/widgets/footer_row.h"
#include "app/widgets/grid_columns.h"
#include "app/widgets/size_dialog.h"
#include "core/context/context.h"
#include "core/register/waybill_edit.h"
#include "core/util/number_format.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace velquor {

LinesGrid::LinesGrid(WaybillLines &lines, Dialogs &dialogs, WaybillLines::Place place,
                     const QString &objectName, QWidget *parent)
    : QWidget(parent), m_lines(lines), m_dialogs(dialogs), m_place(place)
{
    buildView(objectName);
    // Built after the view, because the footer is laid out against its columns.
    m_footer = new FooterRow(m_view, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);

    m_menu = new QMenu(this);
    connect(m_menu->addAction(QStringLiteral("增加")), &QAction::triggered, this, &LinesGrid::addLine);
    connect(m_menu->addAction(QStringLiteral("修改")), &QAction::triggered, this, &LinesGrid::editLine);
    connect(m_menu->addAction(QStringLiteral("删除")), &QAction::triggered, this, &LinesGrid::deleteLine);
    auto *sizes = new QAction(QStringLiteral("尺寸/体积重"), this);
    sizes->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    // Bound to the view, so Ctrl+D fires only while focus is in the grid or one of its cell
    // editors.
    sizes->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(sizes, &QAction::triggered, this, &LinesGrid::editSizes);
    m_view->addAction(sizes);
    m_menu->addAction(sizes);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu opens at the mouse position, wherever in the view it was asked for.
    connect(m_view, &QWidget::customContextMenuRequested, this, [this] { m_menu->popup(QCursor::pos()); });

    // Totals are recomputed on each value change and on a full model reset.
    connect(&m_lines, &WaybillLines::valuesChanged, this, &LinesGrid::updateFooter);
    connect(&m_lines, &QAbstractItemModel::modelReset, this, &LinesGrid::updateFooter);
    connect(&m_lines, &WaybillLines::valueRejected, this,
            [this](const QString &message) { m_dialogs.error(this, message); });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { onCurrentRowChanged(current); });
    // Focus changes are watched application-wide, because leaving the grid can land on any
    // control.
    connect(qApp, &QApplication::focusChanged, this, &LinesGrid::onFocusChanged);
    updateFooter();
}

void LinesGrid::buildView(const QString &objectName)
{
    m_view = new QTableView(this);
    m_view->setObjectName(objectName);
    m_view->setModel(&m_lines);
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Only the line opened by "增加" or "修改" accepts input; the model decides.
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_view->setAlternatingRowColors(true);
    QPalette palette = m_view->palette();
    // Alternate rows are drawn light green.
    palette.setColor(QPalette::AlternateBase, QColor(192, 220, 192));
    m_view->setPalette(palette);
    m_view->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    QHeaderView *header = m_view->horizontalHeader();
    header->setFixedHeight(2 * fontMetrics().height() + 10); // two title lines
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setHighlightSections(false);
    applyColumnTable(m_view, WaybillLines::columns());
}

// Only summed columns are written; each one's model sum is settled in money style before
// formatting.
void LinesGrid::updateFooter()
{
    const QList<GridColumn> &columns = WaybillLines::columns();
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].summed)
            m_footer->setText(
                c, number::format(number::settle(m_lines.sum(columns[c].field), number::Style::Money)));
}

void LinesGrid::startEditing(int row)
{
    // Keeps the current column when there is one, otherwise starts in the first.
    const QModelIndex index =
        m_lines.index(row, m_view->currentIndex().isValid() ? m_view->currentIndex().column() : 0);
    m_view->setCurrentIndex(index);
    m_view->setFocus();
    m_view->edit(index);
}

void LinesGrid::addLine()
{
    // The edit row opens only when report() accepts the outcome of beginAdd.
    if (report(m_dialogs, this, m_lines.beginAdd(m_place)))
        startEditing(m_lines.editRow());
}

int LinesGrid::currentRow() const
{
    // Like a dataset, a grid with lines always stands on one: the first until another is chosen.
    const QModelIndex current = m_view->currentIndex();
    // -1 only when there are no lines at all.
    return current.isValid() ? current.row() : m_lines.rowCount() > 0 ? 0 : -1;
}

void LinesGrid::editLine()
{
    const int row = currentRow();
    if (report(m_dialogs, this, m_lines.beginEdit(m_place, row)))
        startEditing(row);
}

void LinesGrid::deleteLine()
{
    const int row = currentRow();
    // Whether deleting is allowed is checked before the question is asked.
    if (row < 0 || !report(m_dialogs, this, m_lines.check(m_place, WaybillLines::Op::Delete)))
        return;
    // The register place asks about a goods item; any other place asks about a record.
    const QString question = m_place == WaybillLines::Place::Register
                                 ? QStringLiteral("您真的要删除这个商品吗?")
                                 : QStringLiteral("您真的要删除这个记录吗?");
    if (m_dialogs.question(this, question, QStringLiteral("信息")))
        report(m_dialogs, this, m_lines.removeLine(m_place, row));
}

void LinesGrid::editSizes()
{
    const int row = currentRow();
    if (row < 0 || !report(m_dialogs, this, m_lines.check(m_place, WaybillLines::Op::Edit)))
        return;
    const QSqlDatabase db = m_lines.context().db();
    // The waybill is loaded to find its first carrier, which selects the divisor.
    const auto waybill = waybill_register::loadWaybill(db, m_lines.number());
    if (!waybill) {
        m_dialogs.error(this, waybill.error());
        return;
    }
    const QString carrier = waybill->value(QStringLiteral("第一承运人")).toString();
    const auto divisor = dimensions::divisorFor(db, carrier);
    const QVariant id = m_lines.lineId(row);
    // A line without an id has no stored sizes, so it starts from an empty Sizes.
    const auto sizes = id.isNull() ? Result<dimensions::Sizes>(dimensions::Sizes())
                                   : dimensions::ofWaybillLine(db, m_lines.number(), id.toLongLong());
    // Both results are checked together; a divisor error is the one shown when both failed.
    if (!divisor || !sizes) {
        m_dialogs.error(this, !divisor ? divisor.error() : sizes.error());
        return;
    }
    // Quantities from 单位数量 and 散数 go to the dialog with the carrier, divisor and sizes.
    const SizeDialog::Line line{m_lines.value(row, QStringLiteral("单位数量")).toDouble(),
                                m_lines.value(row, QStringLiteral("散数")).toDouble(), carrier, *divisor,
                                *sizes};
    SizeDialog::edit(m_dialogs, db, this, line, [this, row](const dimensions::Sizes &s, double d) {
        report(m_dialogs, this, m_lines.applySizes(m_place, row, s, d));
        // Returns success whatever applySizes gave, since report() has already shown that outcome.
        return Status::success();
    });
}

bool LinesGrid::commitLine()
{
    const Outcome outcome = m_lines.commitLine();
    report(m_dialogs, this, outcome);
    // Any outcome other than Failed or Refused counts as committed.
    return outcome.kind != Outcome::Kind::Failed && outcome.kind != Outcome::Kind::Refused;
}

void LinesGrid::onCurrentRowChanged(const QModelIndex &current)
{
    // Nothing to do when no line is in edit, or when the edit line itself became current.
    if (m_lines.editRow() < 0 || current.row() == m_lines.editRow())
        return;
    // After the view has finished moving: saving may drop an untouched new line.
    QTimer::singleShot(0, this, [this] {
        // Re-checked once the move has settled, because the line may have been committed or the
        // row changed meanwhile.
        if (m_lines.editRow() >= 0 && m_view->currentIndex().row() != m_lines.editRow())
            commitLine();
    });
}

bool LinesGrid::holds(const QWidget *w) const
{
    // Counts the view and anything inside it, such as an open cell editor.
    return w && (w == m_view || m_view->isAncestorOf(w));
}

void LinesGrid::onFocusChanged(QWidget *old, QWidget *now)
{
    // Only a move to another control of the same window counts as leaving: message boxes and
    // popups opened meanwhile do not.
    if (!m_askWhenLeft || m_asking || !holds(old) || !now || holds(now) || now->window() != window())
        return;
    if (!m_lines.hasUnsavedChange())
        return;
    m_asking = true;
    // Yes commits the line; No leaves it in edit as it is.
    if (m_dialogs.question(this, QStringLiteral("您修改了这笔记录,要保存吗?"), QStringLiteral("信息")))
        commitLine();
    m_asking = false;
}

} // namespace velquor
