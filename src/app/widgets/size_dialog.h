#pragma once

#include "core/drafting/dimensions.h"
#include "core/util/result.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QSpinBox;
class QTableWidget;

namespace velquor {

class Dialogs;

/// "尺寸/体积重": the sizes of one goods line's pieces (件数 × 长 × 宽 × 高 in cm, one row per
/// size), with the volume, the volume weight by the carrier's divisor and the chargeable weight
/// they give with the line's gross weight, shown as they are typed.
class SizeDialog : public QDialog
{
    Q_OBJECT
public:
    /// What the line brings: its gross weight and pieces, the first carrier and its divisor, and
    /// the sizes kept so far.
    struct Line
    {
        double gross = 0;
        double pieces = 0;
        QString carrier;
        double divisor = dimensions::defaultDivisor;
        dimensions::Sizes sizes;
    };

    SizeDialog(Dialogs &dialogs, const Line &line, QWidget *parent = nullptr);

    /// The sizes of the filled rows; fails naming the first row with a value that is no number
    /// above 0, or with `completeOnly` passes such rows over. Rows left blank are passed over.
    Result<dimensions::Sizes> sizes(bool completeOnly = false) const;
    double divisor() const;
    /// The divisor is to be kept for the carrier.
    bool keepDivisor() const;

    void accept() override;

    /// Shows the dialog for a line and, on 确定, keeps the divisor when asked and calls `apply`
    /// with the sizes and the divisor. False when cancelled or refused (the refusal was shown).
    static bool edit(Dialogs &dialogs, const QSqlDatabase &db, QWidget *parent, const Line &line,
                     const std::function<Status(const dimensions::Sizes &, double)> &apply);

private:
    void fill(const dimensions::Sizes &sizes, double pieces);
    void recompute();

    Dialogs &m_dialogs;
    double m_gross;
    QTableWidget *m_grid;
    QSpinBox *m_divisor;
    QCheckBox *m_keep;
    QLabel *m_result;
};

} // namespace velquor
