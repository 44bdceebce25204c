/*
 * Lets the user tick which columns a statement prints, with each check box bound to the shared
 * PrintColumns settings. The boxes are laid out in four columns, taking printColumnSwitches in
 * order with the counts from printColumnsPerDialogColumn. A toggle changes the settings at once.
 * confirm writes the settings to the database, calls apply, and reports success.
 */
#include "app/reports/print_columns_dialog.h"

#include "app/dialogs/dialogs.h"
#include "core/session/session.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velquor {

PrintColumnsDialog::PrintColumnsDialog(Session &session, Dialogs &dialogs, reports::PrintColumns &settings,
                                       std::function<void()> apply, QWidget *parent)
    : QDialog(parent), m_session(session), m_dialogs(dialogs), m_settings(settings), m_apply(std::move(apply))
{
    setObjectName(QStringLiteral("TszdylmForm"));
    setWindowTitle(QStringLiteral("设置对账单打印栏目"));
    QFont f = font();
    // The later families are used when the earlier ones are not installed.
    f.setFamilies(
        {QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    f.setPointSize(11);
    setFont(f);

    auto *boxes = new QGridLayout;
    boxes->setHorizontalSpacing(24);
    boxes->setVerticalSpacing(6);
    const QList<reports::PrintColumnSwitch> &switches = reports::printColumnSwitches();
    int index = 0;
    // index runs on across all four columns, so the per-column counts must not add up to more than
    // the number of switches.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < reports::printColumnsPerDialogColumn[column]; ++row, ++index) {
            const reports::PrintColumnSwitch &s = switches[index];
            auto *box = new QCheckBox(s.caption, this);
            box->setObjectName(s.field);
            // Ticked before the toggle handler is connected, so the initial state is not written
            // back to the settings.
            box->setChecked(m_settings.shows(s.field));
            connect(box, &QCheckBox::toggled, this,
                    [this, field = s.field](bool on) { m_settings.set(field, on); });
            boxes->addWidget(box, row, column);
            // Keyed by field for box().
            m_boxes.insert(s.field, box);
        }

    auto *hint = new QLabel(QStringLiteral("说明：不需要打印的栏目，取消选择，按确定即可。"), this);
    hint->setObjectName(QStringLiteral("Label1"));
    hint->setStyleSheet(QStringLiteral("color: blue;"));

    auto *ok = new QPushButton(QStringLiteral("确定 &T"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    auto *close = new QPushButton(QStringLiteral("关闭 &X"), this);
    close->setObjectName(QStringLiteral("BitBtn2"));
    connect(ok, &QPushButton::clicked, this, &PrintColumnsDialog::confirm);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addSpacing(24);
    buttons->addWidget(close);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addLayout(boxes);
    layout->addSpacing(8);
    layout->addWidget(hint);
    layout->addSpacing(8);
    layout->addLayout(buttons);
}

void PrintColumnsDialog::confirm()
{
    // On a write failure apply is not called, though the in-memory settings keep the ticks.
    if (Status st = m_settings.write(m_session.db()); !st) {
        m_dialogs.error(this, st.error());
        return;
    }
    // An empty apply function is skipped.
    if (m_apply)
        m_apply();
    // The dialog stays open after confirming.
    m_dialogs.message(this, QStringLiteral("设置已经保存！"), QStringLiteral("信息"),
                      Dialogs::Icon::Information);
}

} // namespace velquor
