/*
 * Drives the goods catalogue dialog: a CatalogueGrid shows the GoodsList model, with a quick-add
 * entry and a search box above it, and a memo (bound through FieldBinder) and a picture pane below
 * it. Cell edits reach the list as they are made, and a row is written when the grid leaves it or
 * when a command needs everything written (search, save, import, pick, close), always through
 * submit(). The m_quiet flag is raised around each list call that adds, replaces or removes rows,
 * so that the row-change handler writes nothing meanwhile. In mode "xz" a double-click hands the
 * row to pick(), which fills a draft line and accepts the dialog.
 */
#include "app/goods/goods_window.h"

#include "app/dialogs/dialogs.h"
#include "app/refdata/import_run.h"
#include "app/reports/grid_export.h"
#include "app/reports/shown_grid.h"
#include "app/widgets/editing_grid.h"
#include "app/widgets/field_binder.h"
#include "app/widgets/grid_columns.h"
#include "core/drafting/draft_header.h"
#include "core/drafting/draft_lines.h"
#include "core/goods/goods_list.h"
#include "core/goods/goods_pick.h"
#include "core/refdata/profile_store.h"
#include "core/refdata/spreadsheet_import.h"
#include "core/session/session.h"
#include "core/util/number_format.h"
#include "core/util/text.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace velquor {

using namespace Qt::Literals::StringLiterals;

namespace {

// The column the memo editor is bound to; FieldBinder shows and writes it as it would a cell.
const QString kMemo = u"备注"_s;

/// Cells are typed as text: numbers start from their general-format text, never from a spin box.
class TextCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Every column gets the same frameless line edit, whatever type its value has.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        return edit;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The editor starts from the display text, so it shows exactly what the cell showed.
        static_cast<QLineEdit *>(editor)->setText(index.data(Qt::DisplayRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The model receives the typed text as a string; any conversion or refusal is up to its
        // setData.
        model->setData(index, static_cast<QLineEdit *>(editor)->text());
    }
};

} // namespace

/// The goods grid (spgrid): Enter moves to the next column and from the last back to the first.
class CatalogueGrid : public EditingGrid
{
public:
    using EditingGrid::EditingGrid;

    // Steps right and wraps, skipping hidden columns: with 8 columns, on column 7 with column 0
    // hidden, it tries 0 and then stops on 1. If every other column is hidden, the loop ends back
    // on the current column.
    void moveToNextColumn()
    {
        const QModelIndex c = currentIndex();
        if (!c.isValid())
            return;
        const int columns = model()->columnCount();
        int next = c.column();
        for (int i = 0; i < columns; ++i) {
            next = (next + 1) % columns;
            if (!isColumnHidden(next))
                break;
        }
        setCurrentIndex(model()->index(c.row(), next));
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // While an editor is open the key is left to the base class, so Enter there commits
        // through the delegate and closeEditor makes the move.
        if (enter && state() != EditingState && currentIndex().isValid()) {
            moveToNextColumn();
            return;
        }
        QTableView::keyPressEvent(event);
    }
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        // The base class closes the editor first, so the value is committed before the cell moves;
        // other hints, such as the revert an Escape gives, leave the cell where it is.
        QTableView::closeEditor(editor, hint);
        if (hint == QAbstractItemDelegate::SubmitModelCache)
            moveToNextColumn();
    }
};

// The window owns its GridExport; the list, grid and widgets are Qt children of the dialog.
GoodsWindow::GoodsWindow(Session &session, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_session(session), m_dialogs(dialogs), m_export(std::make_unique<GridExport>(dialogs))
{
    setObjectName(u"TSpForm"_s);
    setWindowTitle(u"商品资料----导入Excel资料格式请参考标准导入格式或者请看帮助"_s);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    m_list = new GoodsList(session, this);
    // List errors go through report, which drops a second box while one is already up.
    connect(m_list, &GoodsList::errorOccurred, this, &GoodsWindow::report);

    m_grid = new CatalogueGrid(this);
    m_grid->setObjectName(u"spgrid"_s);
    m_grid->setModel(m_list);
    m_grid->setItemDelegate(new TextCellDelegate(m_grid));
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Rows are the font height plus 6 pixels and fixed, so the user cannot resize them.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->setToolTip(u"从送货清单表格打开，才可以用鼠标双击选择商品！"_s);
    applyColumnTable(m_grid, GoodsList::columns());
    m_shown = new ShownGrid(m_grid);
    // Every double-click goes to pick, which does nothing outside "xz"; there, setEditing leaves
    // double-click as an edit trigger instead.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            pick(index.row());
    });
    // Connected after setModel, because setModel replaces the selection model that sends this
    // signal.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                onCurrentRowChanged(current.row(), previous.row());
            });
    // After each reset (search, reload, showList), column 1 of the first row becomes current.
    // showRow also runs when the list is empty, with row -1, so the memo and picture do not keep
    // the previous row.
    connect(m_list, &QAbstractItemModel::modelReset, this, [this] {
        if (m_list->rowCount() > 0)
            m_grid->setCurrentIndex(m_list->index(0, 1));
        showRow(currentRow());
    });

    // A hidden label that only holds the mode text; mode() reads it back.
    m_mode = new QLabel(this);
    m_mode->setObjectName(u"cz"_s);
    m_mode->hide();

    auto *status = new QStatusBar(this);
    status->setObjectName(u"StatusBar1"_s);
    status->setSizeGripEnabled(false);
    status->addWidget(new QLabel(u"提示："_s, status));
    status->addWidget(new QLabel(u"从选择送货商品打开，才可以双击鼠标选择商品！"_s, status), 1);
    // The bar stays hidden here and is handed to RunImport when goods are imported.
    m_progress = new QProgressBar(status);
    m_progress->setObjectName(u"pgb"_s);
    m_progress->setTextVisible(false);
    m_progress->setFixedWidth(300);
    m_progress->setValue(0);
    m_progress->hide();
    status->addPermanentWidget(m_progress);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(4);
    layout->addWidget(buildTop());
    layout->addWidget(m_grid, 1);
    layout->addWidget(buildBottom());
    layout->addWidget(status);
    resize(1024, 700);
    // The window opens read-only until "&A增加" or "&E修改".
    setEditing(false);
}

GoodsWindow::~GoodsWindow() = default;

QWidget *GoodsWindow::buildTop()
{
    auto *top = new QWidget(this);
    top->setObjectName(u"Panel1"_s);
    auto *grid = new QGridLayout(top);
    grid->setContentsMargins(0, 0, 0, 0);

    m_quickAdd = new QLineEdit(top);
    m_quickAdd->setObjectName(u"sp"_s);
    m_quickAdd->setFixedWidth(200);
    m_quickAdd->installEventFilter(this);
    // Enter leaves the entry for this tiny box, and leaving the entry runs the quick add.
    m_focusCatcher = new QLineEdit(top);
    m_focusCatcher->setObjectName(u"Edit1"_s);
    // A 2 by 2 frameless box whose only use is to take the focus from the quick-add entry.
    m_focusCatcher->setFixedSize(2, 2);
    m_focusCatcher->setFrame(false);
    connect(m_quickAdd, &QLineEdit::returnPressed, m_focusCatcher, [this] { m_focusCatcher->setFocus(); });

    m_search = new QLineEdit(top);
    m_search->setObjectName(u"locedit"_s);
    m_search->setFixedWidth(200);
    // Each change first commits the open editor and writes the current row; if that is refused,
    // the search does not run and the list stays as it was. m_quiet keeps the reset from writing
    // rows.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_grid->finishEditing();
        if (!submit(currentRow()))
            return;
        m_quiet = true;
        const Status st = m_list->search(text);
        m_quiet = false;
        if (!st)
            report(st.error());
    });

    grid->addWidget(new QLabel(u"编号/条码 输入："_s, top), 0, 0, Qt::AlignRight);
    grid->addWidget(m_quickAdd, 0, 1);
    grid->addWidget(m_focusCatcher, 0, 2);
    grid->addWidget(new QLabel(u"智能查找商品："_s, top), 1, 0, Qt::AlignRight);
    grid->addWidget(m_search, 1, 1);

    QString guidance =
        u"（查找:类别、编号/条码、名称、\r       规格型号等）\r选择送货商品时，可先查找类别等，\r再双击选择商品。"_s;
    // The \r breaks are turned into line feeds before the label shows the text.
    auto *hint = new QLabel(guidance.replace(u'\r', u'\n'), top);
    hint->setObjectName(u"Label3"_s);
    hint->setStyleSheet(u"color: #0000c0;"_s);
    grid->addWidget(hint, 0, 3, 2, 1);

    auto *buttons = new QGridLayout;
    buttons->setHorizontalSpacing(4);
    // autoDefault is turned off so that Enter in the dialog's entries does not click one of these
    // buttons as the default button.
    const auto button = [&](const char *name, const QString &caption, int row, int column, auto slot) {
        auto *b = new QPushButton(caption, top);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setMinimumWidth(96);
        buttons->addWidget(b, row, column);
        connect(b, &QPushButton::clicked, this, slot);
    };
    button("BitBtn1", u"&A增加"_s, 0, 0, [this] { addRow(); });
    button("BitBtn2", u"&E修改"_s, 0, 1, [this] { editRow(); });
    button("BitBtn3", u"&S保存"_s, 0, 2, [this] { save(); });
    button("BitBtn4", u"&D删除"_s, 0, 3, [this] { deleteRow(); });
    button("BitBtn6", u"&I导入商品"_s, 1, 0, [this] { importGoods(); });
    button("BitBtn7", u"&I导出Excel"_s, 1, 1, [this] { exportGoods(); });
    // Nothing happens without a current row; otherwise the list's goods map for that row goes out
    // with the signal.
    button("BitBtn8", u"&B打印条码"_s, 1, 2, [this] {
        if (const int row = currentRow(); row >= 0)
            emit labelsRequested(m_list->goods(row));
    });
    button("BitBtn5", u"&X关闭"_s, 1, 3, [this] { close(); });
    grid->addLayout(buttons, 0, 4, 2, 1);
    // The hint column takes any spare width.
    grid->setColumnStretch(3, 1);
    return top;
}

QWidget *GoodsWindow::buildBottom()
{
    auto *bottom = new QWidget(this);
    bottom->setObjectName(u"Panel2"_s);
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);
    QString caption = u"商品\r说明："_s;
    row->addWidget(new QLabel(caption.replace(u'\r', u'\n'), bottom), 0, Qt::AlignTop);
    m_memo = new QPlainTextEdit(bottom);
    m_memo->setObjectName(u"DBMemo1"_s);
    m_memo->setFixedHeight(110);
    row->addWidget(m_memo, 1);
    // The memo is held with its row and written with it, as a cell is.
    m_binder = new FieldBinder(this, [this](const QString &column, const QString &text) {
        const Status st = m_list->setText(currentRow(), column, text);
        if (!st)
            report(st.error());
        return st.ok();
    });
    m_binder->rich(kMemo, m_memo);

    m_picture = new QLabel(bottom);
    m_picture->setObjectName(u"sptp"_s);
    // The picture pane is 110 pixels high, the same height as the memo beside it.
    m_picture->setFixedSize(160, 110);
    m_picture->setFrameShape(QFrame::StyledPanel);
    m_picture->setAlignment(Qt::AlignCenter);
    row->addWidget(m_picture);
    auto *pictureButtons = new QVBoxLayout;
    auto *load = new QPushButton(u"商品图片"_s, bottom);
    load->setObjectName(u"BitBtn9"_s);
    load->setAutoDefault(false);
    auto *remove = new QPushButton(u"删除图片"_s, bottom);
    remove->setObjectName(u"BitBtn10"_s);
    remove->setAutoDefault(false);
    connect(load, &QPushButton::clicked, this, &GoodsWindow::loadPicture);
    connect(remove, &QPushButton::clicked, this, &GoodsWindow::removePicture);
    pictureButtons->addWidget(load);
    pictureButtons->addWidget(remove);
    pictureButtons->addStretch();
    row->addLayout(pictureButtons);
    return bottom;
}

QTableView *GoodsWindow::grid() const
{
    return m_grid;
}

void GoodsWindow::setMode(const QString &mode)
{
    m_mode->setText(mode);
    setEditing(m_editing); // a double-click picks in "xz" and edits otherwise
}

QString GoodsWindow::mode() const
{
    return m_mode->text();
}

void GoodsWindow::setQuantityColumnShown(bool shown)
{
    // When the column is shown, its width is set from the column table, so it appears at the
    // listed width.
    m_grid->setColumnHidden(GoodsList::quantityColumn, !shown);
    if (shown)
        m_grid->setColumnWidth(GoodsList::quantityColumn,
                               GoodsList::columns()[GoodsList::quantityColumn].width);
}

int GoodsWindow::currentRow() const
{
    // -1 when the grid has no current cell, for example when the list is empty.
    return m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
}

void GoodsWindow::showList()
{
    // m_pickedRow is cleared so that a close without a pick reports -1. The search box is cleared
    // with its signals blocked, so no search or row write runs on the old list.
    m_pickedRow = -1;
    setEditing(false);
    {
        const QSignalBlocker blocker(m_search);
        m_search->clear();
    }
    m_quiet = true;
    const Status st = m_list->showList(m_session.draftHeader().shipperName());
    m_quiet = false;
    if (!st)
        report(st.error());
}

void GoodsWindow::setEditing(bool editing)
{
    m_editing = editing;
    // Editing opens on any key, on the edit key and on a click on the selected cell. A
    // double-click opens an editor only outside "xz", where it is kept for picking.
    if (editing)
        m_grid->setEditTriggers(
            QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
            QAbstractItemView::SelectedClicked |
            (mode() == u"xz"_s ? QAbstractItemView::NoEditTriggers : QAbstractItemView::DoubleClicked));
    else
        m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void GoodsWindow::onCurrentRowChanged(int current, int previous)
{
    // Leaving a row writes it, picture and memo included.
    if (!m_quiet && previous >= 0 && previous != current) {
        m_quiet = true;
        const Status st = m_list->submitRow(previous);
        m_quiet = false;
        if (!st)
            report(st.error());
    }
    // The memo and picture follow the grid's new current row, or clear for -1.
    showRow(m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1);
}

void GoodsWindow::showRow(int row)
{
    m_binder->show([this, row](const QString &column) { return m_list->value(row, column).toString(); });
    const auto png = m_list->picture(row);
    // A failed picture read is reported, and an empty picture is shown.
    if (!png)
        report(png.error());
    showPicture(png ? *png : QByteArray());
}

void GoodsWindow::showPicture(const QByteArray &png)
{
    QPixmap picture;
    // Empty bytes, or data that QPixmap cannot decode, clear the label rather than leaving the
    // previous row's picture.
    if (png.isEmpty() || !picture.loadFromData(png)) {
        m_picture->clear();
        return;
    }
    // The picture is scaled to fit inside the frame with its proportions kept, so a wide image is
    // shrunk until its width fits.
    m_picture->setPixmap(
        picture.scaled(m_picture->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

bool GoodsWindow::submit(int row)
{
    m_quiet = true;
    // A negative row writes everything pending; any other value writes only that row. m_quiet
    // stops a row change caused by the write from writing again.
    const Status st = row < 0 ? m_list->submitAll() : m_list->submitRow(row);
    m_quiet = false;
    if (!st)
        report(st.error());
    return st.ok();
}

void GoodsWindow::report(const QString &message)
{
    // The box takes the focus from a cell editor, which then commits the same text again.
    if (m_reporting)
        return;
    // The flag is held while the modal box is open, so a message arriving meanwhile is dropped,
    // not queued.
    m_reporting = true;
    m_dialogs.error(this, message);
    m_reporting = false;
}

bool GoodsWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the entry runs the quick add; another window or a menu taking the keyboard does not.
    if (watched == m_quickAdd && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            quickAdd();
    }
    return QDialog::eventFilter(watched, event);
}

void GoodsWindow::quickAdd()
{
    const QString code = m_quickAdd->text();
    // Blank or whitespace-only text does nothing and is left in the entry.
    if (text::trimmed(code).isEmpty())
        return;
    // The entry is cleared before the add, so a later focus-out cannot add the same code a second
    // time.
    m_quickAdd->clear();
    const auto added = m_list->quickAdd(code);
    if (!added)
        report(added.error());
    else if (*added == GoodsList::QuickAdd::Exists)
        m_dialogs.message(this, u"已存在此商品!"_s, u"信息"_s, Dialogs::Icon::Information);
    else
        m_grid->setCurrentIndex(m_list->index(m_list->rowCount() - 1, 1));
    // Focus returns to the entry, so the next code can be typed straight away.
    m_quickAdd->setFocus();
}

void GoodsWindow::addRow()
{
    m_grid->finishEditing();
    setEditing(true);
    // The row left is written first, so that the new row's place is known before the grid moves.
    if (!submit(currentRow()))
        return;
    m_quiet = true;
    const int row = m_list->addRow();
    // m_quiet covers the move onto the new row, so the row just written is not written a second
    // time. Its first cell is opened for typing right away.
    m_grid->setCurrentIndex(m_list->index(row, 0));
    m_quiet = false;
    m_grid->setFocus();
    m_grid->edit(m_list->index(row, 0));
}

void GoodsWindow::editRow()
{
    setEditing(true);
    m_grid->setFocus();
    // Without a current cell, the grid only becomes editable and takes the focus.
    if (m_grid->currentIndex().isValid())
        m_grid->edit(m_grid->currentIndex());
}

bool GoodsWindow::save()
{
    // The order is the open cell editor, then the memo if it has the focus, then every pending
    // row. A refusal at any step leaves the grid editable and shows no saved message.
    m_grid->finishEditing();
    if (!m_binder->saveFocused() || !submit(-1))
        return false;
    setEditing(false);
    m_dialogs.message(this, u"资料已保存!"_s, u"信息"_s, Dialogs::Icon::Information);
    return true;
}

void GoodsWindow::deleteRow()
{
    const int row = currentRow();
    // With no current row, or when the answer is No, nothing is changed.
    if (row < 0 || !m_dialogs.question(this, u"您是否真的要删除这笔商品记录吗?"_s, u"信息"_s))
        return;
    m_grid->finishEditing(false);
    m_quiet = true;
    const Status st = m_list->removeRow(row);
    m_quiet = false;
    if (!st)
        report(st.error());
    // The memo and picture are refreshed for whichever row is current after the removal.
    showRow(currentRow());
}

void GoodsWindow::loadPicture()
{
    const int row = currentRow();
    if (row < 0)
        return;
    const QString path = m_dialogs.openFile(this, u"打开"_s, QString(), QString());
    // A cancelled file dialog returns an empty path, and nothing changes.
    if (path.isEmpty())
        return;
    // A file that logoFromFile cannot read is reported, and the current picture stays.
    const auto png = profile_store::logoFromFile(path);
    if (!png) {
        report(png.error());
        return;
    }
    m_list->setPicture(row, *png);
    showPicture(*png);
}

void GoodsWindow::removePicture()
{
    const int row = currentRow();
    if (row < 0)
        return;
    m_list->setPicture(row, {});
    showPicture({});
}

void GoodsWindow::importGoods()
{
    // What was typed is written first, so that the re-read list keeps it.
    m_grid->finishEditing();
    if (!m_binder->saveFocused() || !submit(-1))
        return;
    // The list is re-read only when RunImport reports that the import ran.
    if (!RunImport(this, m_dialogs, m_session, *findImportTarget(u"sp"_s), m_progress))
        return;
    m_quiet = true;
    const Status st = m_list->reload();
    m_quiet = false;
    if (!st)
        report(st.error());
}

void GoodsWindow::exportGoods()
{
    // The export uses the columns and titles the grid currently shows, and the session clock's
    // time.
    m_export->run(this, u"货品资料"_s, *m_list, m_shown->columns(), m_shown->titles(), m_session.dataDir(),
                  m_session.clock().now());
}

bool GoodsWindow::pick(int row)
{
    // Outside "xz", or for a row outside 0 to rowCount-1, nothing is written and nothing is
    // picked.
    if (mode() != u"xz"_s || row < 0 || row >= m_list->rowCount())
        return false;
    m_grid->finishEditing();
    // The row is written first, so the draft line gets the goods as saved.
    if (!submit(row))
        return false;
    const QString shipper = m_session.draftHeader().shipperName();
    const QString code = m_list->value(row, u"商品编号"_s).toString();
    // Checks whether the current shipper's draft already holds this goods code; a duplicate is
    // added only when the user says Yes.
    const auto present = goods::inDraft(m_session.db(), shipper, code);
    if (!present) {
        report(present.error());
        return false;
    }
    if (*present && !m_dialogs.question(this, u"送货清单已存在此商品,是否确定输入重复商品?"_s, u"信息"_s))
        return false;
    // Fills the draft line m_pickTarget, or a new line when that is -1, and returns the line it
    // filled; this is stored before accept() closes the dialog.
    const auto filled = goods::PickGoodsIntoLine(m_session.draftLines(), m_pickTarget,
                                                 m_session.draftHeader().psid(), m_list->goods(row));
    if (!filled) {
        report(filled.error());
        return false;
    }
    m_pickedRow = *filled;
    accept();
    return true;
}

void GoodsWindow::done(int result)
{
    // A row still being typed into is kept rather than lost with the window.
    m_grid->finishEditing();
    // Pending rows are written only when the memo save went through. The dialog closes even when a
    // write is refused, and editing is turned off so the next opening starts read-only.
    if (m_binder->saveFocused())
        submit(-1);
    setEditing(false);
    QDialog::done(result);
}

} // namespace velquor
