/*
 * Printer calibration dialog. It takes the nominal positions of marks 0 and 2 on the paper from
 * print::calibrationMarks and starts four millimetre spin boxes at those positions. On every
 * change it recomputes the calibration with print::calibrationFromReadings. The result, or the
 * reason it is refused, is shown live below the readings, in red when refused. OK closes the
 * dialog only while calibration() succeeds, so a refused set of readings cannot be accepted.
 */
#include "app/print/calibration_dialog.h"

#include "core/util/number_format.h"
#include "print/calibration_sheet.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velquor {
namespace {

// Builds a spin box from 0 to `high` mm in 0.5 mm steps with one decimal, starting at `value`. It
// has no parent until the dialog's layouts take it in.
QDoubleSpinBox *reading(const char *name, double value, double high)
{
    auto *spin = new QDoubleSpinBox;
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(0, high);
    spin->setDecimals(1);
    spin->setSingleStep(0.5);
    spin->setSuffix(QStringLiteral(" mm"));
    // The value is set after the range, because Qt's default maximum is 99.99. For example, 190 mm
    // set first would be clamped to 99.99.
    spin->setValue(value);
    return spin;
}

} // namespace

CalibrationDialog::CalibrationDialog(const QString &printer, const print::Calibration &current,
                                     const QSizeF &paper, QWidget *parent)
    : QDialog(parent), m_current(current), m_paper(paper)
{
    setObjectName(QStringLiteral("CalibrationDialog"));
    setWindowTitle(QStringLiteral("打印校准 - %1").arg(printer));
    // Only indexes 0 and 2 are used, so the list must hold at least three marks.
    const QList<QPointF> marks = print::calibrationMarks(paper);
    m_first = marks[0];
    m_second = marks[2];
    // Unchanged readings mean the crosses landed where they belong: the calibration stays.
    m_firstX = reading("firstXSpin", m_first.x(), paper.width());
    m_firstY = reading("firstYSpin", m_first.y(), paper.height());
    m_secondX = reading("secondXSpin", m_second.x(), paper.width());
    m_secondY = reading("secondYSpin", m_second.y(), paper.height());

    auto *intro =
        new QLabel(QStringLiteral("在打印机“%1”打印的校准页上，用直尺从纸张左边缘量出十字中心的横向位置，"
                                  "从上边缘量出纵向位置，填入下面。\n打印校准页时的校准：%2")
                       .arg(printer, current.isIdentity() ? QStringLiteral("无") : current.describe()));
    intro->setWordWrap(true);
    auto *form = new QFormLayout;
    // `n` is the mark's index, passed to calibrationMarkName for the label. The nominal position
    // is printed with number::format next to it.
    const auto row = [&](int n, const QPointF &nominal, QDoubleSpinBox *x, QDoubleSpinBox *y) {
        auto *pair = new QHBoxLayout;
        pair->addWidget(new QLabel(QStringLiteral("横")));
        pair->addWidget(x);
        pair->addWidget(new QLabel(QStringLiteral("纵")));
        pair->addWidget(y);
        form->addRow(
            QStringLiteral("十字 %1（应在 %2, %3 mm）量得：")
                .arg(print::calibrationMarkName(n), number::format(nominal.x()), number::format(nominal.y())),
            pair);
    };
    row(0, m_first, m_firstX, m_firstY);
    row(2, m_second, m_secondX, m_secondY);
    m_result = new QLabel;
    m_result->setObjectName(QStringLiteral("resultLabel"));
    m_result->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CalibrationDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CalibrationDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(m_result);
    layout->addWidget(buttons);
    for (QDoubleSpinBox *spin : {m_firstX, m_firstY, m_secondX, m_secondY})
        connect(spin, &QDoubleSpinBox::valueChanged, this, &CalibrationDialog::showResult);
    // Fills the result line once before any edit, from the nominal readings.
    showResult();
    resize(560, sizeHint().height());
}

Result<print::Calibration> CalibrationDialog::calibration() const
{
    // Each pair is where the mark belongs and where it was measured. Both pairs are worked out
    // against the calibration the sheet was printed with and the paper size.
    return print::calibrationFromReadings(m_current, {m_first, QPointF(m_firstX->value(), m_firstY->value())},
                                          {m_second, QPointF(m_secondX->value(), m_secondY->value())},
                                          m_paper);
}

void CalibrationDialog::showResult()
{
    const auto r = calibration();
    m_result->setText(r ? QStringLiteral("算得的校准：%1").arg(r->describe()) : r.error());
    // The style is cleared on success, so the red from an earlier refusal does not stick.
    m_result->setStyleSheet(r ? QString() : QStringLiteral("color: #b00020;"));
}

void CalibrationDialog::accept()
{
    // Refused readings leave the dialog open; showResult has already shown why.
    if (calibration())
        QDialog::accept();
}

} // namespace velquor
