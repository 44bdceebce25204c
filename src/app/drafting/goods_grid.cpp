/*
 * Presents the draft lines model as an editable table with a footer of sums, a context menu,
 * keyboard shortcuts and a drop-down editor for the goods-name column. The grid reads and writes
 * only through the session's DraftLines. Edits go through the model, and adding, deleting and
 * sizing lines are calls on it. Its sumsChanged and errorOccurred signals drive the footer and the
 * error box. Entering the grid posts the draft header, a mouse press claims the clicked line, and
 * a double-click asks for the goods catalogue through catalogueRequested. Insert, or Down on the
 * last line, adds a line, and Enter moves across a line.
 */
#include "app/drafting/goods_grid.h"

#include "app/dialogs/dialogs.h"
#include "app/widgets/footer_row.h"
#include "app/widgets/grid_columns.h"
#include "app/widgets/size_dialog.h"
#include "core/drafting/draft_header.h"
#include "core/drafting/draft_lines.h"
#include "core/session/session.h"
#include "core/util/number_format.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>

namespace velquor {
namespace {

int nameColumn()
{
    // The column is found by its header name, so it follows wherever DraftLines places that
    // column.
    return DraftLines::columnIndex(QStringLiteral("名称"));
}

/// The 货物品名 cell: a drop-down arrow always shown; opening the list empties the code,
/// model (规格型号), rate class and rate so that the chosen name brings its own.
class NameDelegate : public QStyledItemDelegate
{
public:
    NameDelegate(GoodsGrid *grid, DraftLines &lines) : QStyledItemDelegate(grid), m_grid(grid), m_lines(lines)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o = option;
        // The cell text is drawn 16 pixels narrower so it never runs under the arrow drawn at the
        // right edge.
        o.rect.adjust(0, 0, -16, 0);
        QStyledItemDelegate::paint(painter, o, index);
        QStyleOption arrow;
        // The arrow sits in a box 12 pixels wide ending 2 pixels from the cell's right edge,
        // trimmed 4 pixels top and bottom: in a 20-pixel row that leaves it 12 pixels tall.
        arrow.rect = QRect(option.rect.right() - 14, option.rect.top() + 4, 12, option.rect.height() - 8);
        arrow.palette = option.palette;
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        // The row is captured when the editor is made, so the clean-up applies to the line being
        // edited when the list is later opened.
        auto *combo = new NamesCombo(parent, [this, row = index.row()] {
            // The grid shows the model's errors; a failed clean-up is one of them.
            if (Status st = m_lines.clearForNamePick(row); !st)
                emit m_lines.errorOccurred(st.error());
        });
        // Editable so that a name that is not in the list can still be typed.
        combo->setEditable(true);
        // The names are read from the grid each time an editor is made, so a setGoodsNames call
        // takes effect at the next edit.
        combo->addItems(m_grid->goodsNames());
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // An editable combo keeps its first entry current after setCurrentText, and its list would
        // open on that entry rather than on the line's name.
        auto *combo = static_cast<QComboBox *>(editor);
        const QString name = index.data(Qt::EditRole).toString();
        if (const int found = combo->findText(name); found >= 0)
            combo->setCurrentIndex(found);
        else
            combo->setCurrentText(name);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // Whatever text the combo holds is written back, whether it was picked from the list or
        // typed.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText());
    }

private:
    class NamesCombo : public QComboBox
    {
    public:
        NamesCombo(QWidget *parent, std::function<void()> onOpen)
            : QComboBox(parent), m_onOpen(std::move(onOpen))
        {
        }
        void showPopup() override
        {
            // The callback runs before the list appears, so the line's dependent cells are cleared
            // before a name is chosen.
            m_onOpen();
            QComboBox::showPopup();
        }

    private:
        std::function<void()> m_onOpen;
    };

    GoodsGrid *m_grid;
    DraftLines &m_lines;
};

} // namespace

GoodsGrid::GoodsGrid(Session &session, Dialogs &dialogs, QWidget *parent)
    : QTableView(parent), m_session(session), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("hgrid"));
    DraftLines &lines = session.draftLines();
    // The view uses the session's own DraftLines object as its model, so every edit in the grid
    // goes straight into that object.
    setModel(&lines);
    verticalHeader()->setMinimumSectionSize(20);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->hide();
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The header is two text lines tall plus 6 pixels, so that two-line column titles fit.
    horizontalHeader()->setMinimumHeight(2 * fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setStretchLastSection(true);
    applyColumnTable(this, DraftLines::columns());
    setAlternatingRowColors(true);
    QPalette p = palette();
    p.setColor(QPalette::AlternateBase, QColor(0xE0, 0xF2, 0xE0));
    setPalette(p);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A double-click opens the goods catalogue to pick goods for the line.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    // Only the name column gets this delegate; every other column keeps the default editor.
    setItemDelegateForColumn(nameColumn(), new NameDelegate(this, lines));

    // The footer is given the grid and the grid's own parent; DraftingPage places it under the
    // grid in its layout.
    m_footer = new FooterRow(this, parent);
    m_footer->setTextColor(Qt::red);
    // Footer cells 0, 1, 4 and 6 receive the sums in showSums; cell 2 holds the label.
    m_footer->setText(2, QStringLiteral("合计："));

    m_menu = new QMenu(this);
    m_menu->addAction(QStringLiteral("增加"), this, &GoodsGrid::addLine);
    m_menu->addAction(QStringLiteral("删除"), this, &GoodsGrid::deleteLine);
    m_menu->addAction(QStringLiteral("修改"), this, &GoodsGrid::editLine);
    // The key works in the grid and in a cell being typed into.
    auto *sizes = new QAction(QStringLiteral("尺寸/体积重"), this);
    sizes->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    sizes->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(sizes, &QAction::triggered, this, &GoodsGrid::editSizes);
    addAction(sizes);
    m_menu->addAction(sizes);
    m_menu->addAction(QStringLiteral("---------------"));
    m_menu->addAction(QStringLiteral("全部删除"), this, &GoodsGrid::deleteAll);

    connect(&lines, &DraftLines::sumsChanged, this, &GoodsGrid::showSums);
    connect(&lines, &DraftLines::errorOccurred, this, &GoodsGrid::report);
}

void GoodsGrid::report(const QString &message)
{
    // The box takes the focus from the cell editor, which then commits the same text again.
    if (m_reporting)
        return;
    // The flag stays set until the box closes, so any report arriving while it is up is dropped.
    m_reporting = true;
    m_dialogs.error(this, message);
    m_reporting = false;
}

void GoodsGrid::showSums()
{
    const DraftLines::Sums s = m_session.draftLines().sums();
    m_footer->setText(0, number::format(s.pieces));
    m_footer->setText(1, number::format(s.gross));
    m_footer->setText(4, number::format(s.chargeable));
    m_footer->setText(6, number::format(s.charge));
}

void GoodsGrid::setGoodsNames(const QStringList &names)
{
    m_names = names;
}

void GoodsGrid::addLine()
{
    DraftLines &lines = m_session.draftLines();
    // No line can be added while the lines model has no shipper.
    if (lines.shipper().isEmpty())
        return;
    const auto row = lines.addLine();
    if (!row) {
        report(row.error());
        return;
    }
    // The new line becomes current at its first column.
    setCurrentIndex(lines.index(*row, 0));
}

void GoodsGrid::deleteLine()
{
    // With no current line nothing is asked and nothing is deleted; a No answer also leaves the
    // line in place.
    if (!currentIndex().isValid() ||
        !m_dialogs.question(this, QStringLiteral("您是否确定要删除这笔记录吗?"), QStringLiteral("提示信息")))
        return;
    if (Status st = m_session.draftLines().deleteLine(currentIndex().row()); !st)
        report(st.error());
}

void GoodsGrid::editLine()
{
    if (currentIndex().isValid())
        edit(currentIndex());
}

void GoodsGrid::deleteAll()
{
    if (!m_dialogs.question(this, QStringLiteral("您是否确定要删除这客户的所有送货清单记录吗?"),
                            QStringLiteral("信息")))
        return;
    if (Status st = m_session.draftLines().deleteAll(); !st)
        report(st.error());
}

void GoodsGrid::editSizes()
{
    // A weight still being typed counts.
    commitPendingEdit();
    DraftLines &lines = m_session.draftLines();
    // -1 stands for no current line, in which case the sizes dialog does not open.
    const int row = currentIndex().isValid() ? currentIndex().row() : -1;
    if (row < 0)
        return;
    const QSqlDatabase db = m_session.db();
    // The line's stored sizes and the divisor for the header's first carrier must both load; the
    // sizes error is shown first when both fail.
    const auto sizes = dimensions::ofDraftLine(db, lines.lineId(row));
    const QString carrier = m_session.draftHeader().text(QStringLiteral("第一承运人"));
    const auto divisor = dimensions::divisorFor(db, carrier);
    if (!sizes || !divisor) {
        report(!sizes ? sizes.error() : divisor.error());
        return;
    }
    // The dialog starts from the line's unit count and loose count as numbers; an empty cell
    // converts to 0.
    const SizeDialog::Line line{lines.value(row, QStringLiteral("单位数量")).toDouble(),
                                lines.value(row, QStringLiteral("散数")).toDouble(), carrier, *divisor,
                                *sizes};
    // The callback writes the edited sizes and divisor back to the same row through applySizes and
    // returns its result to the dialog.
    SizeDialog::edit(m_dialogs, db, this, line, [&lines, row](const dimensions::Sizes &s, double d) {
        return lines.applySizes(row, s, d);
    });
}

void GoodsGrid::commitPendingEdit()
{
    // Outside the editing state there is no open editor to commit.
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        // NoHint closes the editor without moving the current cell, since this grid's closeEditor
        // moves only on a submit hint.
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool GoodsGrid::find(const QString &text)
{
    DraftLines &lines = m_session.draftLines();
    // Cells are numbered row by row over the visible columns only. The search starts just after
    // the current cell and wraps around. Example: with 3 visible columns, 2 rows and current cell
    // (0,2), start is 3, so cells 3, 4, 5, 0, 1, 2 are checked, ending with the current cell.
    const int columns = DraftLines::visibleColumns;
    const int cells = lines.rowCount() * columns;
    const QModelIndex current = currentIndex();
    const int start = current.isValid() ? current.row() * columns + current.column() + 1 : 0;
    // An empty search text ends the loop at once, and the method returns false.
    for (int i = 0; i < cells && !text.isEmpty(); ++i) {
        const int cell = (start + i) % cells;
        const QModelIndex index = lines.index(cell / columns, cell % columns);
        if (index.data().toString().contains(text, Qt::CaseInsensitive)) {
            setCurrentIndex(index);
            return true;
        }
    }
    return false;
}

void GoodsGrid::keyPressEvent(QKeyEvent *event)
{
    // Find is handled before any other key and always consumes the event, even when the input box
    // is cancelled.
    if (event->matches(QKeySequence::Find)) {
        const auto text = m_dialogs.input(this, QStringLiteral("查找"), QStringLiteral("查找内容："));
        if (text && !find(*text))
            m_dialogs.message(this, QStringLiteral("找不到“%1”。").arg(*text), QStringLiteral("信息"),
                              Dialogs::Icon::Information);
        return;
    }
    const bool insert = event->key() == Qt::Key_Insert;
    const int rows = model()->rowCount();
    // Insert always adds a line; Down adds one only on the last row or in an empty grid. Both work
    // only when no modifier is held.
    if (event->modifiers() == Qt::NoModifier &&
        (insert || (event->key() == Qt::Key_Down && (rows == 0 || currentIndex().row() == rows - 1)))) {
        // A whole waybill can be entered from the keyboard: a new line, in the column left.
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        commitPendingEdit();
        // Down below a blank last line adds nothing, so blank lines do not pile up.
        if (insert || !lastLineBlank()) {
            addLine();
            // When addLine succeeded the new line is current; the column saved before the commit
            // is restored on whatever row is current.
            if (currentIndex().isValid())
                setCurrentIndex(model()->index(currentIndex().row(), column));
        }
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter outside editing moves right; during editing the key goes to the base class, whose
    // commit reaches closeEditor.
    if (enter && state() != QAbstractItemView::EditingState && currentIndex().isValid()) {
        moveToNextColumn();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool GoodsGrid::lastLineBlank() const
{
    const DraftLines &lines = m_session.draftLines();
    const int last = lines.rowCount() - 1;
    // Only visible columns count. An empty grid is not blank, so Down there still adds a line.
    for (int c = 0; last >= 0 && c < DraftLines::visibleColumns; ++c)
        if (!lines.index(last, c).data().toString().isEmpty())
            return false;
    return last >= 0;
}

void GoodsGrid::moveToNextColumn()
{
    // Enter moves along the line and wraps from its last column to its first.
    const QModelIndex c = currentIndex();
    if (!c.isValid())
        return;
    // Example: with 8 visible columns, column 6 moves to 7 and column 7 wraps to 0.
    const int next = c.column() + 1 < DraftLines::visibleColumns ? c.column() + 1 : 0;
    setCurrentIndex(model()->index(c.row(), next));
}

void GoodsGrid::focusInEvent(QFocusEvent *event)
{
    // Entering the grid saves the draft header.
    if (Status st = m_session.draftHeader().post(); !st)
        report(st.error());
    QTableView::focusInEvent(event);
}

void GoodsGrid::mousePressEvent(QMouseEvent *event)
{
    // The base class runs first, so the current index is the clicked cell when that line is
    // claimed.
    QTableView::mousePressEvent(event);
    if (currentIndex().isValid())
        if (Status st = m_session.draftLines().claimLine(currentIndex().row()); !st)
            report(st.error());
}

void GoodsGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base class may open an editor; it is committed and closed before the catalogue request
    // goes out with the current row or -1.
    QTableView::mouseDoubleClickEvent(event);
    commitPendingEdit();
    emit catalogueRequested(currentIndex().isValid() ? currentIndex().row() : -1);
}

void GoodsGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    // Only the submit hint of an accepted value moves to the next column; a revert or NoHint close
    // leaves the cell where it is.
    if (hint == QAbstractItemDelegate::SubmitModelCache)
        moveToNextColumn();
}

void GoodsGrid::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu opens at the pointer wherever the right-click lands, on a line or not.
    m_menu->popup(event->globalPos());
}

} // namespace velquor
