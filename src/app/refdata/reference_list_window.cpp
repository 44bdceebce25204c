/*
 * Edits one reference table in place through a grid over a ReferenceList model. Moving the current
 * row writes the row that was left, and m_quiet switches that off while rows are re-read, added,
 * saved or removed by the window itself. Add, save, delete and import all finish the grid's editor
 * first and then act on the model. Import and closing save what was typed first.
 */
#include "app/refdata/reference_list_window.h"

#include "app/dialogs/dialogs.h"
#include "app/refdata/import_run.h"
#include "app/widgets/editing_grid.h"
#include "app/widgets/grid_columns.h"
#include "core/refdata/reference_list.h"
#include "core/refdata/spreadsheet_import.h"
#include "core/session/session.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace velquor {

const QList<ReferenceListWindow::Kind> &ReferenceListWindow::kinds()
{
    // A function-local static, built on the first call and shared afterwards.
    static const QList<Kind> all = {
        {QStringLiteral("TsfzForm"), QStringLiteral("始发站"), QStringLiteral("sfz")},
        {QStringLiteral("TmdzForm"), QStringLiteral("目的站"), QStringLiteral("mdz")},
        {QStringLiteral("TddzForm"), QStringLiteral("到达站"), QStringLiteral("ddz")},
        {QStringLiteral("ThbForm"), QStringLiteral("航班"), QStringLiteral("kyhb")},
        {QStringLiteral("TshrForm"), QStringLiteral("收货人资料"), QStringLiteral("shr")},
    };
    return all;
}

ReferenceListWindow::ReferenceListWindow(Session &session, Dialogs &dialogs, const QString &table,
                                         QWidget *parent)
    : QDialog(parent), m_session(session), m_dialogs(dialogs)
{
    const ReferenceListKind *listKind = findReferenceListKind(table);
    m_target = findImportTarget(table);
    // The table must be known both as a list kind and as an import target; Q_ASSERT checks this
    // only in debug builds.
    Q_ASSERT(listKind && m_target);
    // The matching kind supplies the object name and the caption; a table not in the list leaves
    // both at their defaults.
    for (const Kind &k : kinds())
        if (k.table == table) {
            setObjectName(k.objectName);
            setWindowTitle(k.caption);
        }
    m_list = new ReferenceList(session, *listKind, this);

    m_grid = new EditingGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setModel(m_list);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                            QAbstractItemView::EditKeyPressed);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    m_grid->verticalHeader()->setFixedWidth(14);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    applyColumnTable(m_grid, listKind->columns);
    // The summed column widths size the window; for widths totalling 300, max(360, 460) gives a
    // width of 460.
    int width = 0;
    for (const GridColumn &c : listKind->columns)
        width += c.width;

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pgb"));
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(8);
    m_progress->setValue(0);
    m_progress->hide();

    auto *buttons = new QHBoxLayout;
    // The slot may be a member function or a lambda; both connect through the same call.
    auto button = [&](const char *name, const QString &caption, auto slot) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
    };
    button("BitBtn1", QStringLiteral("&A增加"), &ReferenceListWindow::addRow);
    button("BitBtn2", QStringLiteral("&S保存"), [this] { saveAll(); });
    button("BitBtn3", QStringLiteral("&D删除"), &ReferenceListWindow::deleteRow);
    button("BitBtn4", QStringLiteral("&I导入"), &ReferenceListWindow::importSpreadsheet);
    button("BitBtn5", QStringLiteral("&X关闭"), [this] { close(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    resize(std::max(width + 60, 460), 420);

    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                onCurrentRowChanged(current.row(), previous.row());
            });
    reload();
}

ReferenceListWindow::~ReferenceListWindow() = default;

void ReferenceListWindow::reload()
{
    // Re-reading replaces the rows, and any current-row change it causes must not write a row that
    // is going away.
    m_quiet = true;
    const Status st = m_list->reload();
    m_quiet = false;
    if (!st) {
        m_dialogs.error(this, st.error());
        return;
    }
    // The first row becomes current, so a later move from it triggers a write; an empty list has
    // no current row.
    if (m_list->rowCount() > 0)
        m_grid->setCurrentIndex(m_list->index(0, 0));
}

void ReferenceListWindow::onCurrentRowChanged(int current, int previous)
{
    // Leaving a row writes it.
    if (m_quiet || previous < 0 || previous == current)
        return;
    if (Status st = m_list->submitRow(previous); !st)
        m_dialogs.error(this, st.error());
}

void ReferenceListWindow::addRow()
{
    // The open editor's text goes into the model before the row is submitted.
    m_grid->finishEditing();
    // The row being left is written first (or dropped, when it is a new one left blank), so that
    // the new row's place is known before the grid moves to it.
    m_quiet = true;
    const Status st = m_list->submitRow(m_grid->currentIndex().row());
    if (st) {
        const int row = m_list->addRow();
        m_grid->setCurrentIndex(m_list->index(row, 0));
    }
    m_quiet = false;
    if (!st) {
        m_dialogs.error(this, st.error());
        return;
    }
    // Read back from the grid, because the new row's index was set inside the quiet block.
    const int row = m_grid->currentIndex().row();
    m_grid->setFocus();
    // The new row opens for typing in its first column.
    m_grid->edit(m_list->index(row, 0));
}

bool ReferenceListWindow::saveAll()
{
    // The open editor's text is committed first, so it is included in submitAll().
    m_grid->finishEditing();
    m_quiet = true;
    const Status st = m_list->submitAll();
    m_quiet = false;
    if (!st) {
        m_dialogs.error(this, st.error());
        return false;
    }
    return true;
}

void ReferenceListWindow::deleteRow()
{
    const int row = m_grid->currentIndex().row();
    // Nothing happens when no row is current.
    if (row < 0)
        return;
    // No question: the row goes at once, with whatever was being typed into it.
    m_grid->finishEditing(false);
    // Removing a row moves the current row, and without quiet that move would write the row being
    // removed.
    m_quiet = true;
    const Status st = m_list->removeRow(row);
    m_quiet = false;
    if (!st)
        m_dialogs.error(this, st.error());
}

void ReferenceListWindow::importSpreadsheet()
{
    // What was typed is written first, so that the re-read list keeps it.
    if (!saveAll())
        return;
    RunImport(this, m_dialogs, m_session, *m_target, m_progress);
    // Re-read even when no file was chosen; RunImport's result is not used here.
    reload();
}

void ReferenceListWindow::done(int result)
{
    // A row still being typed into is kept rather than lost with the window.
    saveAll();
    QDialog::done(result);
}

} // namespace velquor
