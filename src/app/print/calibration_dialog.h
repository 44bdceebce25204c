#pragma once

#include "print/calibration.h"

#include <QDialog>

class QDoubleSpinBox;
class QLabel;

namespace velquor {

/// "打印校准": where crosses A and C of the calibration sheet landed on paper, measured from the
/// paper's left and top edges. Shows the calibration they give as the readings are typed, and
/// closes with OK only when the readings make sense.
class CalibrationDialog : public QDialog
{
    Q_OBJECT
public:
    /// `current` is the calibration the sheet was printed with; `paper` the sheet's size in mm.
    CalibrationDialog(const QString &printer, const print::Calibration &current, const QSizeF &paper,
                      QWidget *parent = nullptr);

    /// The calibration the readings give, or why they are refused.
    Result<print::Calibration> calibration() const;
    void accept() override;

private:
    void showResult();

    print::Calibration m_current;
    QSizeF m_paper;
    QPointF m_first, m_second; ///< where crosses A and C belong
    QDoubleSpinBox *m_firstX = nullptr, *m_firstY = nullptr, *m_secondX = nullptr, *m_secondY = nullptr;
    QLabel *m_result = nullptr;
};

} // namespace velquor
