/*
 * Edits the sizes of one goods line in a modal dialog and shows the volume, volume weight and
 * chargeable weight as rows are typed. The constructor builds the grid, the row buttons, the
 * divisor box and the keep box, and only then calls fill(), because fill() ends in recompute(),
 * which writes to the result label. Every cell edit, row removal and divisor change reruns
 * recompute(), which counts only complete rows. accept() and edit() read every row strictly.
 * edit() is the entry point: it runs the dialog, stores the divisor for the carrier when asked,
 * then hands the sizes to the caller.
 */
#include "app/widgets/size_dialog.h"

#include "app/dialogs/dialogs.h"
#include "core/util/number_format.h"
#include "core/util/text.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velquor {
namespace {

// Columns in this order: pieces, length, width, height. fill() and sizes() both index their values
// by this order.
constexpr int sizeColumns = 4;

} // namespace

SizeDialog::SizeDialog(Dialogs &dialogs, const Line &line, QWidget *parent)
    : QDialog(parent), m_dialogs(dialogs), m_gross(line.gross)
{
    setObjectName(QStringLiteral("SizeDialog"));
    setWindowTitle(QStringLiteral("尺寸/体积重"));
    setModal(true);
    resize(460, 380);

    auto *layout = new QVBoxLayout(this);
    auto *gross = new QLabel(QStringLiteral("毛重：%1 千克").arg(number::format(line.gross)), this);
    gross->setObjectName(QStringLiteral("gross"));
    layout->addWidget(gross);

    m_grid = new QTableWidget(0, sizeColumns, this);
    m_grid->setObjectName(QStringLiteral("sizegrid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("件数"), QStringLiteral("长(cm)"),
                                       QStringLiteral("宽(cm)"), QStringLiteral("高(cm)")});
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Each row is the font's line height plus 8 pixels, leaving room for the cell editor.
    m_grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    layout->addWidget(m_grid, 1);

    auto *rows = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("增加一行"), this);
    add->setObjectName(QStringLiteral("addrow"));
    // Not auto-default, so focus on either row button never makes it the button that Enter
    // presses.
    add->setAutoDefault(false);
    auto *remove = new QPushButton(QStringLiteral("删除一行"), this);
    remove->setObjectName(QStringLiteral("delrow"));
    remove->setAutoDefault(false);
    rows->addWidget(add);
    rows->addWidget(remove);
    rows->addStretch();
    layout->addLayout(rows);

    auto *divisorRow = new QHBoxLayout;
    divisorRow->addWidget(new QLabel(QStringLiteral("体积重除数："), this));
    m_divisor = new QSpinBox(this);
    m_divisor->setObjectName(QStringLiteral("divisor"));
    // setValue() below clamps the line's divisor into this range. For example, a stored 6000.4
    // rounds to 6000, and a stored 500 shows as 1000.
    m_divisor->setRange(1000, 20000);
    m_divisor->setSingleStep(1000);
    m_divisor->setValue(qRound(line.divisor));
    divisorRow->addWidget(m_divisor);
    const QString carrier = text::trimmed(line.carrier);
    m_keep = new QCheckBox(carrier.isEmpty() ? QStringLiteral("记为承运人的除数（未填第一承运人）")
                                             : QStringLiteral("记为承运人“%1”的除数").arg(carrier),
                           this);
    m_keep->setObjectName(QStringLiteral("keepdivisor"));
    // With no first carrier there is nothing to store the divisor under. The box stays disabled,
    // and keepDivisor() answers false even if the box was checked.
    m_keep->setEnabled(!carrier.isEmpty());
    divisorRow->addWidget(m_keep);
    divisorRow->addStretch();
    layout->addLayout(divisorRow);

    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("result"));
    layout->addWidget(m_result);

    auto *buttons = new QDialogButtonBox(this);
    auto *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okbtn"));
    auto *cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelbtn"));
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &SizeDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SizeDialog::reject);
    connect(add, &QPushButton::clicked, this, [this] {
        // A new empty row changes no total, so no recompute runs here. The cursor only moves to
        // the new row's pieces cell.
        m_grid->insertRow(m_grid->rowCount());
        m_grid->setCurrentCell(m_grid->rowCount() - 1, 0);
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        if (m_grid->currentRow() >= 0)
            m_grid->removeRow(m_grid->currentRow());
        // removeRow() does not emit itemChanged, so the totals are refreshed by hand. With no
        // current row nothing is removed, but the totals are still redrawn.
        recompute();
    });
    connect(m_grid, &QTableWidget::itemChanged, this, &SizeDialog::recompute);
    // This is connected after setValue() above, so the initial value does not trigger recompute().
    // fill() runs it once instead.
    connect(m_divisor, &QSpinBox::valueChanged, this, &SizeDialog::recompute);
    fill(line.sizes, line.pieces);
}

void SizeDialog::fill(const dimensions::Sizes &sizes, double pieces)
{
    // Blocks itemChanged while the cells are set, so recompute() runs once at the end rather than
    // once per cell.
    const QSignalBlocker quiet(m_grid);
    for (const dimensions::Size &s : sizes) {
        const int row = m_grid->rowCount();
        m_grid->insertRow(row);
        const double values[] = {s.pieces, s.length, s.width, s.height};
        for (int c = 0; c < sizeColumns; ++c)
            m_grid->setItem(row, c, new QTableWidgetItem(number::format(values[c])));
    }
    // A first size starts with the line's pieces.
    if (sizes.isEmpty()) {
        m_grid->insertRow(0);
        if (pieces > 0)
            m_grid->setItem(0, 0, new QTableWidgetItem(number::format(pieces)));
    }
    // The cursor lands where typing goes on. When pieces were put into an empty grid it goes to
    // length (column 1); otherwise it goes to the first cell.
    m_grid->setCurrentCell(0, sizes.isEmpty() && pieces > 0 ? 1 : 0);
    recompute();
}

Result<dimensions::Sizes> SizeDialog::sizes(bool completeOnly) const
{
    dimensions::Sizes out;
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        QStringList texts;
        for (int c = 0; c < sizeColumns; ++c) {
            const QTableWidgetItem *item = m_grid->item(row, c);
            texts.append(item ? text::trimmed(item->text()) : QString());
        }
        // A row whose four cells are all blank, or have no item, is skipped in both modes.
        if (texts.join(QString()).isEmpty())
            continue;
        double values[sizeColumns] = {};
        for (int c = 0; c < sizeColumns; ++c) {
            const auto n = text::parseNumber(texts[c]);
            // Text that is not a number counts as 0, so it fails the check below just like a zero.
            // For example, "2, 50, 40, x" gives a height of 0.
            values[c] = n ? *n : 0;
        }
        // All four values must be above 0. With completeOnly the row is passed over. Otherwise the
        // first such row stops the scan and is reported by its 1-based number, so the third grid
        // row reports 3.
        if (!(values[0] > 0 && values[1] > 0 && values[2] > 0 && values[3] > 0)) {
            if (completeOnly)
                continue;
            return Result<dimensions::Sizes>::failure(
                QStringLiteral("尺寸第%1行：件数、长、宽、高都应是大于0的数。").arg(row + 1));
        }
        out.append({values[0], values[1], values[2], values[3]});
    }
    return out;
}

double SizeDialog::divisor() const
{
    return m_divisor->value();
}

bool SizeDialog::keepDivisor() const
{
    return m_keep->isEnabled() && m_keep->isChecked();
}

void SizeDialog::recompute()
{
    // A row still being typed counts once it is complete.
    const auto typed = sizes(true);
    // With completeOnly, sizes() never reaches its failure branch, so typed always holds sizes and
    // is read without a check. The volume is rounded half-even to 3 places and the volume weight
    // to 2.
    const double volume = text::roundHalfEven(dimensions::cubicMetres(*typed), 3);
    const double weight = dimensions::volumeWeight(*typed, divisor());
    m_result->setText(QStringLiteral("体积：%1 立方米    体积重：%2 千克    计费重量：%3 千克")
                          .arg(number::format(volume), number::format(text::roundHalfEven(weight, 2)),
                               number::format(dimensions::chargeableWeight(m_gross, *typed, divisor()))));
}

void SizeDialog::accept()
{
    // Checks every row strictly. On a bad row the message is shown and the dialog stays open for
    // correction.
    if (auto typed = sizes(); !typed) {
        m_dialogs.message(this, typed.error());
        return;
    }
    QDialog::accept();
}

bool SizeDialog::edit(Dialogs &dialogs, const QSqlDatabase &db, QWidget *parent, const Line &line,
                      const std::function<Status(const dimensions::Sizes &, double)> &apply)
{
    SizeDialog dialog(dialogs, line, parent);
    if (dialogs.exec(&dialog) != QDialog::Accepted)
        return false;
    // accept() already checked these rows. The status is still carried, so any failure ends in the
    // single error path below.
    const auto sizes = dialog.sizes();
    Status st = sizes.status();
    // The divisor is stored before apply is called. If storing it fails, apply is never called.
    if (st && dialog.keepDivisor())
        st = dimensions::setDivisor(db, line.carrier, dialog.divisor());
    if (st)
        st = apply(*sizes, dialog.divisor());
    // The error is shown over parent, because the dialog is closed by now. A cancel returns false
    // with no message.
    if (!st)
        dialogs.error(parent, st.error());
    return st.ok();
}

} // namespace velquor
