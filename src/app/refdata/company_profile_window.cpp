/*
 * Shows and edits the single company profile row: eleven bound text boxes, a logo picture, the
 * numbering mode and four check boxes. The boxes are registered with a FieldBinder by column name.
 * The logo and the numbering mode are held apart in m_changes because no box carries them. A user
 * edit only sets m_editing. save() then gathers every bound column plus m_changes, writes them for
 * the profile's row id and re-reads the session profile. reload() and done() bracket that cycle,
 * with done() asking about unsaved edits before the window goes.
 */
#include "app/refdata/company_profile_window.h"

#include "app/dialogs/dialogs.h"
#include "app/shell/focus_navigator.h"
#include "app/widgets/field_binder.h"
#include "core/refdata/profile_store.h"
#include "core/session/session.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velquor {
namespace {

// Column names used both as keys in m_changes and to read the stored logo from the profile.
const QString logoColumn = QStringLiteral("公司图标");
const QString modeColumn = QStringLiteral("月天格式");
const QString prefixColumn = QStringLiteral("自定格式");

} // namespace

CompanyProfileWindow::CompanyProfileWindow(Session &session, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_session(session), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("Txhdwform"));
    setWindowTitle(QStringLiteral("公司资料"));
    // The boxes are written together by "&S保存" (or a Yes when closing), not as each is left.
    m_binder = new FieldBinder(this);

    auto *identity = new QGridLayout;
    int row = 0;
    // Each name is both the label caption and the binder key; rows are numbered from zero, so the
    // first box is DBEdit1 and the eleventh DBEdit11.
    for (const char *column : {"中文名称", "英文名称", "中文简称", "公司地址", "公司电话", "公司传真",
                               "公司网址", "公司邮箱", "手机", "经营范围", "联系人"}) {
        const QString name = QString::fromUtf8(column);
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("DBEdit%1").arg(row + 1));
        edit->setMinimumWidth(320);
        identity->addWidget(new QLabel(name + QStringLiteral("："), this), row, 0, Qt::AlignRight);
        identity->addWidget(edit, row, 1);
        // textEdited fires only on user typing, not when reload() fills the box, so showing the
        // row does not put it in edit.
        connect(edit, &QLineEdit::textEdited, this, [this] { change(); });
        // The binder later reads this box's text back in save(), so every listed column is
        // rewritten on each save.
        m_binder->line(name, edit);
        ++row;
    }

    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("gsbz"));
    // A fixed size keeps contentsRect() stable, which showLogo() uses as the scaling target.
    m_logo->setFixedSize(160, 120);
    m_logo->setFrameShape(QFrame::StyledPanel);
    m_logo->setAlignment(Qt::AlignCenter);
    auto *addLogoButton = new QPushButton(QStringLiteral("加入图标"), this);
    addLogoButton->setObjectName(QStringLiteral("BitBtn5"));
    auto *removeLogoButton = new QPushButton(QStringLiteral("删除图标"), this);
    removeLogoButton->setObjectName(QStringLiteral("BitBtn7"));
    connect(addLogoButton, &QPushButton::clicked, this, &CompanyProfileWindow::addLogo);
    connect(removeLogoButton, &QPushButton::clicked, this, &CompanyProfileWindow::removeLogo);
    auto *logoButtons = new QHBoxLayout;
    logoButtons->addWidget(addLogoButton);
    logoButtons->addWidget(removeLogoButton);
    auto *logoBox = new QVBoxLayout;
    logoBox->addWidget(new QLabel(QStringLiteral("公司图标："), this));
    logoBox->addWidget(m_logo, 0, Qt::AlignHCenter);
    logoBox->addLayout(logoButtons);

    auto *modes = new QGroupBox(QStringLiteral("打印单号按 月 / 天 开始 "), this);
    modes->setObjectName(QStringLiteral("DBRadioGroup1"));
    m_modes = new QButtonGroup(this);
    auto *modeLayout = new QGridLayout(modes);
    int id = 0;
    // Button ids follow this order (0, 1, 2); the custom mode sits in grid row 2, which is why its
    // prefix box goes at row 2, column 1.
    for (const QString &mode : {profile_store::monthly, profile_store::daily, profile_store::custom}) {
        auto *radio = new QRadioButton(mode, modes);
        m_modes->addButton(radio, id);
        modeLayout->addWidget(radio, id, 0);
        ++id;
    }
    auto *prefix = new QLineEdit(modes);
    prefix->setObjectName(QStringLiteral("zdgs"));
    modeLayout->addWidget(prefix, 2, 1);
    m_binder->line(prefixColumn, prefix);
    connect(prefix, &QLineEdit::textEdited, this, [this] { change(); });
    // The mode is recorded as the radio's own text, and showMode() matches on the same text, so
    // the stored value is the caption itself.
    connect(m_modes, &QButtonGroup::idClicked, this,
            [this](int clicked) { change(modeColumn, m_modes->button(clicked)->text()); });

    auto *switches = new QVBoxLayout;
    // Each tuple is object name, bound column and caption.
    for (auto [name, column, caption] :
         {std::tuple{"DBCheckBox3", "是否打印标志", "打印标志"},
          std::tuple{"szt", "标准主题", "标准主题界面(下次登录生效)"},
          std::tuple{"DBCheckBox6", "是否追加", "自动追加收货人"},
          std::tuple{"DBCheckBox5", "是否删除", "打印空运单后删除空运货物清单"}}) {
        auto *box = new QCheckBox(QString::fromUtf8(caption), this);
        box->setObjectName(QString::fromLatin1(name));
        // clicked, unlike toggled, is not emitted when reload() sets the state, so only a user
        // click starts editing.
        connect(box, &QCheckBox::clicked, this, [this] { change(); });
        switches->addWidget(box);
        // Registered as a check, so save() converts this column's text to an integer.
        m_binder->check(QString::fromUtf8(column), box);
    }

    auto *right = new QVBoxLayout;
    right->addLayout(logoBox);
    right->addWidget(modes);
    right->addLayout(switches);
    right->addStretch(1);

    auto *save = new QPushButton(QStringLiteral("&S保存"), this);
    save->setObjectName(QStringLiteral("BitBtn2"));
    auto *close = new QPushButton(QStringLiteral("&X关闭"), this);
    close->setObjectName(QStringLiteral("BitBtn4"));
    // With auto-default off, pressing Enter while one of these buttons has focus does not press
    // it.
    for (QPushButton *b : {addLogoButton, removeLogoButton, save, close})
        b->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, [this] {
        // The local button named save hides the member here, hence this->save(); it also returns
        // true when nothing was edited, so the message appears then too.
        if (this->save())
            m_dialogs.message(this, QStringLiteral("资料已经保存!"), QStringLiteral("信息"),
                              Dialogs::Icon::Information);
    });
    // QDialog::close ends in the overridden done(), where pending changes are asked about.
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(close);

    auto *columns = new QHBoxLayout;
    columns->addLayout(identity, 3);
    columns->addSpacing(12);
    columns->addLayout(right, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);

    FocusNavigator::install(this);
    // Called last, once every box, the logo label and the mode group exist to be filled.
    reload();
}

void CompanyProfileWindow::reload()
{
    // A failed re-read is reported, but the window still shows whatever profile the session holds.
    if (Status st = m_session.reloadProfile(); !st)
        m_dialogs.error(this, st.error());
    const CompanyProfile &profile = m_session.profile();
    // The binder asks for each registered column's text and fills the matching box.
    m_binder->show([&profile](const QString &column) { return profile.text(column); });
    for (const QString &column : m_binder->columns())
        if (QLineEdit *box = m_binder->lineBox(column))
            box->setCursorPosition(0); // a long name shows its beginning
    showMode(profile.numberingMode());
    showLogo(profile.value(logoColumn).toByteArray());
    // Filling the boxes above emitted no change signals, so this start is clean: nothing pending,
    // not in edit.
    m_changes.clear();
    m_editing = false;
}

void CompanyProfileWindow::change(const QString &column, const QVariant &value)
{
    // An empty column only marks the row in edit, for boxes whose values the binder collects at
    // save time.
    if (!column.isEmpty())
        m_changes.insert(column, value);
    m_editing = true;
}

void CompanyProfileWindow::showMode(const QString &mode)
{
    // A stored text that is none of the items checks none of them.
    m_modes->setExclusive(false);
    for (QAbstractButton *b : m_modes->buttons())
        b->setChecked(b->text() == mode);
    m_modes->setExclusive(true);
}

void CompanyProfileWindow::showLogo(const QByteArray &png)
{
    QPixmap picture;
    // Both an empty value and bytes that do not decode as a picture leave the label blank.
    if (png.isEmpty() || !picture.loadFromData(png)) {
        m_logo->clear();
        return;
    }
    // Scaled into the label's contents area with the aspect ratio kept; for a 150×110 area, a
    // 400×200 picture becomes 150×75.
    m_logo->setPixmap(
        picture.scaled(m_logo->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void CompanyProfileWindow::addLogo()
{
    // Editing starts with the click itself, so closing after a cancelled file choice still asks
    // about saving.
    change();
    const QString path = m_dialogs.openFile(this, QStringLiteral("打开"), QString(), QString());
    if (path.isEmpty())
        return;
    const auto png = profile_store::logoFromFile(path);
    // A file that cannot be turned into a logo is reported, and nothing is recorded for the logo
    // column.
    if (!png) {
        m_dialogs.message(this, png.error());
        return;
    }
    change(logoColumn, *png);
    showLogo(*png);
}

void CompanyProfileWindow::removeLogo()
{
    // Recorded as a null QVariant of byte-array type, with the picture cleared at once.
    change(logoColumn, QVariant(QMetaType(QMetaType::QByteArray)));
    showLogo({});
}

bool CompanyProfileWindow::save()
{
    // Nothing edited means nothing to write, and it still counts as success.
    if (!m_editing)
        return true;
    // A copy, so that a refused write leaves m_changes as it was, for a later save.
    QVariantMap changes = m_changes;
    for (const QString &column : m_binder->columns()) {
        const QString text = m_binder->text(column);
        // A check column's text goes through toInt(), so a non-numeric text is written as 0.
        changes.insert(column, m_binder->isCheck(column) ? QVariant(text.toInt()) : QVariant(text));
    }
    // One write for the profile's row id, carrying every bound column plus the logo and the mode
    // when they changed.
    const auto written = profile_store::save(m_session.db(), m_session.profile().rowId(), changes);
    if (!written) {
        m_dialogs.error(this, written.error());
        return false;
    }
    // Cleared only after the write succeeded.
    m_changes.clear();
    m_editing = false;
    // Numbering, issuing and the draft read the profile from the session.
    if (Status st = m_session.reloadProfile(); !st)
        m_dialogs.error(this, st.error());
    return true;
}

void CompanyProfileWindow::done(int result)
{
    if (m_editing) {
        // Yes saves; any other answer drops the pending changes and lets the window close.
        if (m_dialogs.question(this, QStringLiteral("您修改了这笔记录,要保存吗?"), QStringLiteral("信息"))) {
            // A refused write keeps the window open, so that nothing typed is lost unannounced.
            if (!save())
                return;
        } else {
            // Without this reset, the dropped changes would still count as pending while the
            // window stays alive.
            m_changes.clear();
            m_editing = false;
        }
    }
    QDialog::done(result);
}

} // namespace velquor
