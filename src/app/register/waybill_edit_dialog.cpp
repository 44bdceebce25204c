/*
 * Builds and runs the modal dialog that edits one saved waybill. Every box is registered with a
 * FieldBinder under its column name. showWaybill fills the boxes from the stored row and keeps a
 * snapshot of the savable values, and lock disables the header. modify reopens the header only
 * while the waybill is unprinted. saveChanges commits the open line, writes the typed values, then
 * reloads and relocks. showTotals recomputes the freight and total boxes from the lines' 金额 sum
 * and the other charges. done compares the boxes with the snapshot and the lines' pending state to
 * decide whether to ask before closing.
 */
#include "app/register/waybill_edit_dialog.h"

#include "app/dialogs/dialogs.h"
#include "app/register/lines_grid.h"
#include "app/register/outcome_report.h"
#include "app/widgets/field_binder.h"
#include "core/data/sql.h"
#include "core/register/waybill_edit.h"
#include "core/register/waybill_lines.h"
#include "core/register/waybill_status.h"
#include "core/register/waybill_totals.h"
#include "core/session/session.h"
#include "core/util/text.h"
#include "core/waybills/awb_number.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QVBoxLayout>

namespace velquor {
namespace {

// These columns get a QPlainTextEdit, and showWaybill passes their stored text through without box
// formatting.
const QStringList multiLine = {QStringLiteral("结算注意事项"), QStringLiteral("运价协议号"),
                               QStringLiteral("储运注意事项及其它")};
// Boxes the user cannot type in; showTotals fills 航空运费 and 总金额.
const QStringList readOnly = {QStringLiteral("送货单号"), QStringLiteral("航空运费"),
                              QStringLiteral("总金额")};
// Shown as check boxes: showWaybill hands them "1" or "0", and typedValues reads "1" back as true.
const QStringList checks = {QStringLiteral("预付"), QStringLiteral("到付")};
/// The charges that make up 总金额 with 航空运费, in the order they are added.
const QStringList otherCharges = {QStringLiteral("其它费用"), QStringLiteral("燃油附加费"),
                                  QStringLiteral("地面运费"), QStringLiteral("其它1费用"),
                                  QStringLiteral("其它2费用")};
// Binder keys of the two boxes that showTotals writes.
const QString kFreight = QStringLiteral("航空运费");
const QString kTotal = QStringLiteral("总金额");

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The longest captions take two lines, so that their column leaves room for the values.
    const int oneLine = l->fontMetrics().horizontalAdvance(QStringLiteral("结算注意事项："));
    if (l->fontMetrics().horizontalAdvance(text) > oneLine) {
        l->setWordWrap(true);
        l->setMaximumWidth(oneLine);
    }
    return l;
}

} // namespace

WaybillEditDialog::WaybillEditDialog(Session &session, Dialogs &dialogs, WaybillLines &lines,
                                     const QString &number, QWidget *parent)
    : QDialog(parent), m_session(session), m_dialogs(dialogs), m_lines(lines), m_number(number),
      m_binder(new FieldBinder(this))
{
    setObjectName(QStringLiteral("TShdxgForm"));
    setWindowTitle(QStringLiteral("空运单记录修改"));
    setModal(true);
    resize(980, 720);
    // Read-only line edits take the window background, so they look unlike the typeable boxes.
    setStyleSheet(QStringLiteral("QLineEdit[readOnly=\"true\"] { background: palette(window); }"));
    // Drops any line edit left open on the shared line model, so the dialog starts with no pending
    // line.
    m_lines.cancelLine();
    // The grid works on the same WaybillLines object as the register, placed as Dialog.
    m_linesGrid = new LinesGrid(lines, dialogs, WaybillLines::Place::Dialog, QStringLiteral("hgrid"), this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(buildButtons());
    layout->addWidget(buildHeader());
    layout->addWidget(buildCharges());
    layout->addWidget(m_linesGrid, 1);
    // The order matters: every box must exist before showWaybill fills them and takes the
    // snapshot, and lock then leaves the header disabled.
    showWaybill();
    lock();

    // The totals shown follow every line change and every charge typed, before anything is saved.
    for (const QString &column : otherCharges)
        connect(m_binder->lineBox(column), &QLineEdit::textChanged, this, &WaybillEditDialog::showTotals);
    // Connected after the first load, so loading does not recompute; later reloads are skipped by
    // the isShowing check in showTotals.
    connect(&m_lines, &WaybillLines::valuesChanged, this, &WaybillEditDialog::showTotals);
    connect(&m_lines, &WaybillLines::written, this, &WaybillEditDialog::showTotals);
}

QWidget *WaybillEditDialog::buildButtons()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    const auto button = [&](const char *name, const QString &text) {
        auto *b = new QPushButton(text, bar);
        b->setObjectName(QString::fromLatin1(name));
        // With auto-default off, Enter typed in a box does not press one of these buttons.
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    connect(button("ebtn", QStringLiteral("修改 &E")), &QPushButton::clicked, this,
            &WaybillEditDialog::modify);
    connect(button("sbtn", QStringLiteral("保存 &S")), &QPushButton::clicked, this, &WaybillEditDialog::save);
    // Reject ends in done, so closing this way also meets the unsaved-changes question.
    connect(button("BitBtn3", QStringLiteral("关闭 &X")), &QPushButton::clicked, this, &QDialog::reject);
    row->addStretch();
    return bar;
}

QWidget *WaybillEditDialog::addBox(QGridLayout *grid, const QString &text, const QString &column, int row,
                                   int col, int span)
{
    QWidget *parent = grid->parentWidget();
    QWidget *box = nullptr;
    // The column picks the box kind: multi-line, check box, or line edit. Only line edits are
    // checked against the read-only list.
    if (multiLine.contains(column)) {
        auto *edit = m_binder->rich(column, new QPlainTextEdit(parent));
        // Room for two text lines plus 12 pixels for frame and margins.
        edit->setFixedHeight(2 * fontMetrics().height() + 12);
        box = edit;
    } else if (checks.contains(column)) {
        box = m_binder->check(column, new QCheckBox(parent));
    } else {
        box = m_binder->line(column, new QLineEdit(parent));
        m_binder->setReadOnly(column, readOnly.contains(column));
    }
    box->setObjectName(column);
    grid->addWidget(caption(text, parent), row, col);
    // The caption takes grid column col and the box starts at col + 1 over span columns; e.g. 托运人
    // at (1, 0) with span 3 fills columns 1 to 3.
    grid->addWidget(box, row, col + 1, 1, span);
    return box;
}

QWidget *WaybillEditDialog::buildHeader()
{
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("titlepan"));
    auto *g = new QGridLayout(m_header);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(3);
    addBox(g, QStringLiteral("始发站："), QStringLiteral("始发站"), 0, 0);
    addBox(g, QStringLiteral("目的站："), QStringLiteral("目的站"), 0, 2);
    addBox(g, QStringLiteral("打印日期："), QStringLiteral("日期"), 0, 4);
    addBox(g, QStringLiteral("打印单号："), QStringLiteral("送货单号"), 0, 6);
    addBox(g, QStringLiteral("托运人："), QStringLiteral("客户名称"), 1, 0, 3);
    addBox(g, QStringLiteral("结算注意事项："), QStringLiteral("结算注意事项"), 1, 4, 3);
    addBox(g, QStringLiteral("地址："), QStringLiteral("送货地址"), 2, 0, 3);
    addBox(g, QStringLiteral("运价协议号："), QStringLiteral("运价协议号"), 2, 4, 3);
    addBox(g, QStringLiteral("邮编："), QStringLiteral("托运人邮编"), 3, 0);
    addBox(g, QStringLiteral("电话号码："), QStringLiteral("联系电话"), 3, 2);
    addBox(g, QStringLiteral("填开货运单的代理人名称："), QStringLiteral("填开代理人"), 3, 4, 3);
    addBox(g, QStringLiteral("收货人："), QStringLiteral("收货人"), 4, 0, 3);
    addBox(g, QStringLiteral("达到站："), QStringLiteral("到达站1"), 4, 4);
    addBox(g, QStringLiteral("第一承运人："), QStringLiteral("第一承运人"), 4, 6);
    addBox(g, QStringLiteral("地址："), QStringLiteral("收货地址"), 5, 0, 3);
    addBox(g, QStringLiteral("到达站："), QStringLiteral("到达站2"), 5, 4);
    addBox(g, QStringLiteral("承运人："), QStringLiteral("承运人2"), 5, 6);
    addBox(g, QStringLiteral("邮编："), QStringLiteral("收货邮编"), 6, 0);
    addBox(g, QStringLiteral("电话号码："), QStringLiteral("收货电话"), 6, 2);
    addBox(g, QStringLiteral("到达站："), QStringLiteral("到达站3"), 6, 4);
    addBox(g, QStringLiteral("承运人："), QStringLiteral("承运人3"), 6, 6);
    addBox(g, QStringLiteral("航班/日期："), QStringLiteral("航班1"), 7, 0);
    // An empty caption puts 日期1 beside 航班1 under the single caption 航班/日期.
    addBox(g, QString(), QStringLiteral("日期1"), 7, 2);
    addBox(g, QStringLiteral("航班/日期："), QStringLiteral("航班2"), 7, 4);
    addBox(g, QString(), QStringLiteral("日期2"), 7, 6);
    addBox(g, QStringLiteral("运输声明价值："), QStringLiteral("运输声明价值"), 8, 0);
    addBox(g, QStringLiteral("运输保险价值："), QStringLiteral("运输保险价值"), 8, 2);
    addBox(g, QStringLiteral("储运注意事项及其它："), QStringLiteral("储运注意事项及其它"), 9, 0, 7);
    // Only the odd columns stretch, because they hold boxes; the captions sit in even columns and
    // keep their width.
    for (int c : {1, 3, 5, 7})
        g->setColumnStretch(c, 1);
    return m_header;
}

QWidget *WaybillEditDialog::buildCharges()
{
    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("Panel6"));
    auto *g = new QGridLayout(strip);
    g->setContentsMargins(0, 4, 0, 4);
    g->setHorizontalSpacing(4);
    addBox(g, QStringLiteral("预付："), QStringLiteral("预付"), 0, 0);
    addBox(g, QStringLiteral("到付："), QStringLiteral("到付"), 1, 0);
    addBox(g, QStringLiteral("其它费用："), QStringLiteral("其它费用"), 0, 2);
    addBox(g, QStringLiteral("航空运费："), QStringLiteral("航空运费"), 0, 4);
    addBox(g, QStringLiteral("燃油附加费："), QStringLiteral("燃油附加费"), 0, 6);
    addBox(g, QStringLiteral("地面运费："), QStringLiteral("地面运费"), 0, 8);
    addBox(g, QStringLiteral("其它费用："), QStringLiteral("其它1费用"), 0, 10);
    addBox(g, QStringLiteral("其它运费2："), QStringLiteral("其它2费用名称"), 1, 2);
    addBox(g, QStringLiteral("金额："), QStringLiteral("其它2费用"), 1, 4);
    addBox(g, QStringLiteral("总金额："), QStringLiteral("总金额"), 1, 6);
    addBox(g, QStringLiteral("付款方式："), QStringLiteral("收款方式"), 1, 8);
    addBox(g, QStringLiteral("填开日期："), QStringLiteral("填开日期"), 2, 2);
    addBox(g, QStringLiteral("填开地点："), QStringLiteral("填开地点"), 2, 4);
    addBox(g, QStringLiteral("航空运单号："), awb_number::column, 2, 6);
    for (int c : {3, 5, 7, 9, 11})
        g->setColumnStretch(c, 1);
    return strip;
}

QWidget *WaybillEditDialog::box(const QString &column) const
{
    return m_binder->box(column);
}

void WaybillEditDialog::showWaybill()
{
    // On a load error the message is shown, the boxes keep what they held, and m_shown is not
    // refreshed.
    auto row = waybill_register::loadWaybill(m_session.db(), m_number);
    if (!row) {
        m_dialogs.error(this, row.error());
        return;
    }
    m_binder->show([this, &row](const QString &column) {
        const QVariant stored = row->value(column);
        // Check boxes get "1"/"0", multi-line boxes the raw text, and every other box the text
        // boxText formats for its column.
        if (m_binder->isCheck(column))
            return sql::flag(stored) ? QStringLiteral("1") : QStringLiteral("0");
        if (multiLine.contains(column))
            return stored.toString();
        return waybill_register::boxText(column, stored);
    });
    // Taken after filling, in the same filtered form that hasUnsavedChanges compares against, so a
    // freshly loaded dialog reports no change.
    m_shown = savedValues();
}

void WaybillEditDialog::showTotals()
{
    // While the binder fills the boxes, each box change fires this; computing from half-loaded
    // charges would overwrite the loaded totals.
    if (m_binder->isShowing())
        return;
    double others = 0;
    for (const QString &column : otherCharges) {
        const QString typed = m_binder->text(column);
        // Blank charges count as zero.
        if (text::trimmed(typed).isEmpty())
            continue;
        const auto number = text::parseNumber(typed);
        if (!number)
            return; // not a number yet: the save names it
        others += *number;
    }
    // Example: 其它费用 "20", 燃油附加费 blank and 地面运费 "5.5" give others = 25.5, passed with the lines' 金额
    // sum.
    const auto totals = waybill_register::computeTotals(m_lines.sum(QStringLiteral("金额")), others);
    m_binder->setText(kFreight, waybill_register::boxText(kFreight, totals.freight));
    m_binder->setText(kTotal, waybill_register::boxText(kTotal, totals.total));
}

QVariantMap WaybillEditDialog::savedValues() const
{
    QVariantMap values = typedValues();
    // erase returns the next entry, so the iterator is advanced only when the key is kept. Columns
    // outside the editable header, editable charge and waybill-number sets never count as changes.
    for (auto it = values.begin(); it != values.end();)
        if (waybill_register::editableHeaderColumns().contains(it.key()) ||
            waybill_register::editableChargeColumns().contains(it.key()) || it.key() == awb_number::column)
            ++it;
        else
            it = values.erase(it);
    return values;
}

bool WaybillEditDialog::hasUnsavedChanges() const
{
    // Either a pending line change or any savable box that differs from the last load counts.
    return m_lines.hasUnsavedChange() || savedValues() != m_shown;
}

void WaybillEditDialog::lock()
{
    // Only the header is disabled; the charges strip and the lines stay editable.
    m_header->setEnabled(false);
    m_lines.cancelLine();
}

QVariantMap WaybillEditDialog::typedValues() const
{
    // Check boxes as bool, every other box as its text.
    QVariantMap typed;
    for (const QString &column : m_binder->columns()) {
        const QString text = m_binder->text(column);
        // Both savedValues and m_shown come through here, so check boxes compare as bools on both
        // sides.
        typed.insert(column,
                     m_binder->isCheck(column) ? QVariant(text == QLatin1String("1")) : QVariant(text));
    }
    return typed;
}

void WaybillEditDialog::modify()
{
    // The database is asked at each press. A query error is shown and the header stays locked.
    auto unprinted = waybill_register::isUnprinted(m_session.db(), m_number);
    if (!unprinted) {
        m_dialogs.error(this, unprinted.error());
        return;
    }
    if (!*unprinted) {
        m_dialogs.message(this, waybill_register::headerLockedMessage);
        return;
    }
    m_header->setEnabled(true);
    // Line editing starts at the grid's current row, or at row 0 when there is none, and is
    // skipped when the waybill has no lines.
    const int row =
        m_linesGrid->view()->currentIndex().isValid() ? m_linesGrid->view()->currentIndex().row() : 0;
    if (m_lines.rowCount() > 0)
        report(m_dialogs, this, m_lines.beginEdit(WaybillLines::Place::Dialog, row));
}

void WaybillEditDialog::save()
{
    if (saveChanges())
        m_dialogs.message(this, QStringLiteral("资料已保存！"), QStringLiteral("信息"),
                          Dialogs::Icon::Information);
}

bool WaybillEditDialog::saveChanges()
{
    // The lines first: the totals are computed from what they hold.
    if (!m_linesGrid->commitLine())
        return false;
    // Every box's value is passed; report shows any error and yields false, leaving the typed
    // values in place.
    if (!report(m_dialogs, this, waybill_register::saveWaybill(m_session.db(), m_number, typedValues())))
        return false;
    // Reloading makes the boxes show stored formatting and resets m_shown, so the save leaves no
    // unsaved changes behind.
    showWaybill();
    lock();
    return true;
}

void WaybillEditDialog::done(int result)
{
    // Closing with changes asks; what is not saved is dropped, not left pending on the register's
    // lines. A save that fails keeps the dialog open with the values typed.
    if (!m_closing && hasUnsavedChanges()) {
        // Holds m_closing true during the question and the save, so a done reached meanwhile
        // closes without asking again; the old value returns when the block ends.
        const QScopedValueRollback closing(m_closing, true);
        // Answering no falls through and drops the changes; answering yes with a failed save
        // returns without closing.
        if (m_dialogs.question(this, QStringLiteral("您修改了这笔记录,要保存吗?"), QStringLiteral("信息")) &&
            !saveChanges())
            return;
    }
    // Cancels any line still open, so its values are not left on the register's shared line model.
    m_lines.cancelLine();
    QDialog::done(result);
}

} // namespace velquor
