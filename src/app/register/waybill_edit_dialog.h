#pragma once

#include <QDialog>
#include <QVariantMap>

class QGridLayout;
class QLineEdit;

namespace velquor {

class Dialogs;
class FieldBinder;
class LinesGrid;
class Session;
class WaybillLines;

/// The modification dialog (TShdxgForm) "空运单记录修改" of one issued waybill: header panel,
/// charges strip and the waybill's goods lines (the register's own line model). The header is
/// unlocked by "修改 &E" while the waybill is "未打印"; the charges are always editable. The totals
/// shown follow the lines and charges as they are typed. Closing with unsaved changes asks whether
/// to save them; those not saved are discarded.
class WaybillEditDialog : public QDialog
{
    Q_OBJECT
public:
    WaybillEditDialog(Session &session, Dialogs &dialogs, WaybillLines &lines, const QString &number,
                      QWidget *parent = nullptr);

    /// "修改 &E", "保存 &S".
    void modify();
    void save();

    QWidget *headerPanel() const { return m_header; }
    LinesGrid *linesGrid() const { return m_linesGrid; }
    /// The box of the shd column `column` (QLineEdit, QPlainTextEdit or QCheckBox).
    QWidget *box(const QString &column) const;

    void done(int result) override;

private:
    QWidget *buildButtons();
    QWidget *buildHeader();
    QWidget *buildCharges();
    QWidget *addBox(QGridLayout *grid, const QString &caption, const QString &column, int row, int col,
                    int span = 1);
    void showWaybill();
    /// 航空运费 and 总金额 from the lines and charges as shown.
    void showTotals();
    void lock();
    bool saveChanges();
    QVariantMap typedValues() const;
    /// The boxes' texts of the columns a save writes.
    QVariantMap savedValues() const;
    bool hasUnsavedChanges() const;

    Session &m_session;
    Dialogs &m_dialogs;
    WaybillLines &m_lines;
    QString m_number;
    QWidget *m_header = nullptr;
    LinesGrid *m_linesGrid = nullptr;
    FieldBinder *m_binder;
    QVariantMap m_shown; ///< savedValues() as last loaded
    bool m_closing = false;
};

} // namespace velquor
