#pragma once

#include "core/reports/print_columns.h"

#include <QDialog>
#include <QHash>

#include <functional>

class QCheckBox;

namespace velquor {

class Dialogs;
class Session;

/// "设置对账单打印栏目" (TszdylmForm): one check box per statement column. The ticks edit the
/// settings the statistics window holds for the run, so a tick left by "关闭 &X" already counts
/// in the next statement run; only "确定 &T" writes them to the data file.
class PrintColumnsDialog : public QDialog
{
    Q_OBJECT
public:
    /// `apply` shows the settings on the statistics grid.
    PrintColumnsDialog(Session &session, Dialogs &dialogs, reports::PrintColumns &settings,
                       std::function<void()> apply, QWidget *parent = nullptr);

    QCheckBox *box(const QString &field) const { return m_boxes.value(field); }
    /// "确定 &T": writes the settings, applies them and says so.
    void confirm();

private:
    Session &m_session;
    Dialogs &m_dialogs;
    reports::PrintColumns &m_settings;
    std::function<void()> m_apply;
    QHash<QString, QCheckBox *> m_boxes;
};

} // namespace velquor
