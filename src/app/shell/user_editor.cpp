/*
 * Edits the user list in a dialog. reload() reads the users visible to the login name into m_rows,
 * and a grid shows one line per row while the boxes above it show the current row. storeFields()
 * copies each edit in a box back into that row and its grid line and marks the row dirty, so
 * saveAll() writes only dirty rows. m_loading is raised whenever code fills the boxes or the grid,
 * so the change signals that follow do not copy those values back. The session's rights decide
 * whether the post, right, add and delete controls appear, and they are read again on each reload.
 */
#include "app/shell/user_editor.h"

#include "app/dialogs/dialogs.h"
#include "core/auth/rights.h"
#include "core/session/session.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace velquor {

UserEditor::UserEditor(Session &session, Dialogs &dialogs, QString loginName, QWidget *parent)
    : QDialog(parent), m_session(session), m_dialogs(dialogs), m_loginName(std::move(loginName))
{
    setObjectName(QStringLiteral("TepassForm"));
    setWindowTitle(QStringLiteral("增加用户、设置权限、密码"));

    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    m_add = button("addbtn", QStringLiteral("&A增加"));
    auto *edit = button("BitBtn2", QStringLiteral("&E修改"));
    auto *save = button("BitBtn3", QStringLiteral("&S保存"));
    m_delete = button("delbtn", QStringLiteral("&D删除"));
    auto *close = button("BitBtn5", QStringLiteral("&X关闭"));

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("uedit"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("DBEdit2"));
    m_password->setEchoMode(QLineEdit::Password);
    m_post = new QLineEdit(this);
    m_post->setObjectName(QStringLiteral("zwedit"));
    m_right = new QComboBox(this);
    m_right->setObjectName(QStringLiteral("qxedit"));
    m_right->setEditable(true);
    m_right->addItems({rights::admin, rights::finance, rights::operatorRight, QString()});
    m_postLabel = new QLabel(QStringLiteral("职务："), this);
    m_rightLabel = new QLabel(QStringLiteral("权限："), this);
    auto *note = new QLabel(QStringLiteral("(管理权限可以操作所有功能)"), this);
    note->setStyleSheet(QStringLiteral("color: red"));

    m_grid = new QTableWidget(0, 3, this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("用户"), QStringLiteral("职务"), QStringLiteral("权限")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    for (int c = 0; c < 3; ++c)
        m_grid->setColumnWidth(c, c == 0 ? 120 : 100);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_add, edit, save, m_delete, close})
        buttons->addWidget(b);
    auto *form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("用户："), this), 0, 0);
    form->addWidget(m_name, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("密码"), this), 1, 0);
    form->addWidget(m_password, 1, 1);
    form->addWidget(m_postLabel, 2, 0);
    form->addWidget(m_post, 2, 1);
    form->addWidget(m_rightLabel, 3, 0);
    form->addWidget(m_right, 3, 1);
    form->addWidget(note, 4, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(form);
    layout->addWidget(m_grid);
    resize(460, 420);

    connect(m_add, &QPushButton::clicked, this, &UserEditor::addUser);
    connect(edit, &QPushButton::clicked, this, &UserEditor::editUser);
    connect(save, &QPushButton::clicked, this, &UserEditor::saveAll);
    connect(m_delete, &QPushButton::clicked, this, &UserEditor::deleteUser);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Qt passes the new row first. storeFields() runs while m_current still names the row being
    // left, so the boxes are copied into that row before showRow() replaces them.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row) {
        storeFields();
        showRow(row);
    });
    for (QLineEdit *e : {m_name, m_post})
        connect(e, &QLineEdit::textEdited, this, &UserEditor::storeFields);
    // A typed password belongs to the row it was typed on, at the moment it is typed.
    connect(m_password, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_loading || m_current < 0 || m_current >= m_rows.size())
            return;
        // The typed password is kept beside the User and handed to users::save on its own;
        // storeFields() then marks the row dirty.
        m_rows[m_current].newPassword = text;
        storeFields();
    });
    connect(m_right, &QComboBox::currentTextChanged, this, &UserEditor::storeFields);
    reload();
}

void UserEditor::reload()
{
    // The rights in force are those of the user matched at login, whatever row the editor shows.
    m_full = m_session.allows(rights::Guard::UserEditorFull);
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_post, m_right, m_postLabel, m_rightLabel, m_add, m_delete})
        w->setVisible(m_full);
    // On a read error the dialog keeps its old rows and current row; only the rights and the
    // visibility set above have changed.
    auto list = users::forEditor(m_session.db(), m_full, m_loginName);
    if (!list) {
        m_dialogs.error(this, list.error());
        return;
    }
    m_rows.clear();
    for (const User &u : *list)
        m_rows.append({u, std::nullopt, false});
    // m_current is cleared before refreshGrid() so that no cell gets selected. showRow(0) then
    // picks the first row, or clears the boxes when the list is empty.
    m_current = -1;
    refreshGrid();
    showRow(m_rows.isEmpty() ? -1 : 0);
}

void UserEditor::refreshGrid()
{
    // setRowCount and setCurrentCell fire currentCellChanged. With m_loading set, the handler's
    // storeFields() and showRow() return at once.
    m_loading = true;
    m_grid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const User &u = m_rows[r].user;
        const QStringList cells = {u.name, u.post, u.right};
        for (int c = 0; c < 3; ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    if (m_current >= 0)
        m_grid->setCurrentCell(m_current, 0);
    m_loading = false;
}

void UserEditor::showRow(int index)
{
    // A call made while the grid is being refilled is ignored; the caller shows the row itself
    // afterwards.
    if (m_loading)
        return;
    m_loading = true;
    m_current = index;
    const bool valid = index >= 0 && index < m_rows.size();
    const User u = valid ? m_rows[index].user : User{};
    m_name->setText(u.name);
    // Only a password typed for this row and not yet saved is shown. The stored hash is never
    // shown, only hinted at by the placeholder when it is non-empty.
    m_password->setText(valid && m_rows[index].newPassword ? *m_rows[index].newPassword : QString());
    m_password->setPlaceholderText(u.passwordHash.isEmpty() ? QString()
                                                            : QStringLiteral("（已设密码，不改请留空）"));
    m_post->setText(u.post);
    m_right->setCurrentText(u.right);
    m_loading = false;
}

void UserEditor::storeFields()
{
    if (m_loading || m_current < 0 || m_current >= m_rows.size())
        return;
    // Copies all three boxes, whichever one fired, then mirrors them into the grid line in place,
    // so the current cell stays put.
    Row &row = m_rows[m_current];
    row.user.name = m_name->text();
    row.user.post = m_post->text();
    row.user.right = m_right->currentText();
    row.dirty = true;
    m_loading = true;
    const QStringList cells = {row.user.name, row.user.post, row.user.right};
    for (int c = 0; c < 3; ++c)
        if (QTableWidgetItem *item = m_grid->item(m_current, c))
            item->setText(cells[c]);
    m_loading = false;
}

void UserEditor::addUser()
{
    if (!m_full)
        return;
    // The row being left is stored first, because m_current moves to the new row below.
    storeFields();
    // The new row starts dirty, so the next save writes it even if it is left blank.
    m_rows.append({User{}, std::nullopt, true});
    m_current = int(m_rows.size()) - 1;
    refreshGrid();
    m_loading = false;
    showRow(m_current);
    m_name->setFocus();
}

void UserEditor::editUser()
{
    m_name->setFocus();
    m_name->selectAll();
}

bool UserEditor::saveAll()
{
    storeFields();
    // Rows are written in order. On the first failure the error is shown and false is returned;
    // rows saved before it already hold their stored form, and later rows stay dirty for another
    // try.
    for (Row &row : m_rows) {
        if (!row.dirty)
            continue;
        auto saved = users::save(m_session.db(), row.user, row.newPassword);
        if (!saved) {
            m_dialogs.error(this, saved.error());
            return false;
        }
        // The row takes the User that users::save returned and drops its typed password, so it
        // stays clean until it is edited again.
        row = {*saved, std::nullopt, false};
    }
    showRow(m_current);
    m_dialogs.message(this, QStringLiteral("资料已保存!"), QStringLiteral("信息"),
                      Dialogs::Icon::Information);
    return true;
}

void UserEditor::deleteUser()
{
    if (!m_full || m_current < 0 || m_current >= m_rows.size())
        return;
    if (!m_dialogs.question(this, QStringLiteral("您是否真的要删除这笔用户记录吗?"), QStringLiteral("信息")))
        return;
    const qint64 rowId = m_rows[m_current].user.rowId;
    // A rowId of 0 skips the database and only drops the row from the list.
    if (rowId != 0)
        if (Status st = users::remove(m_session.db(), rowId); !st) {
            m_dialogs.error(this, st.error());
            return;
        }
    m_rows.removeAt(m_current);
    // The index stays the same, or moves back one when the last row went: removing index 2 of 3
    // gives 1, and removing the only row gives -1, which clears the boxes.
    m_current = std::min(m_current, int(m_rows.size()) - 1);
    refreshGrid();
    showRow(m_current);
}

} // namespace velquor
