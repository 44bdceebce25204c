/*
 * Keeps the goods lines (shdsp rows) of one waybill as a table model, with at most one line open
 * for editing at a time. load() fills the rows; beginAdd(), beginEdit() and applySizes() open a
 * line, setData() changes it and recomputes its 金额, and commitLine() writes it, while removeLine()
 * deletes a line at once. Every write first commits any open line through prepare(), then checks
 * again inside a transaction that the waybill is still 未打印 before touching shdsp and recomputing
 * the waybill's totals. m_editRow, m_dirty, m_original and m_sizes describe the open line and are
 * reset together by close().
 */
#include "core/register/waybill_lines.h"

#include "core/context/context.h"
#include "core/data/sql.h"
#include "core/data/transaction.h"
#include "core/register/waybill_status.h"
#include "core/register/waybill_totals.h"
#include "core/util/number_format.h"
#include "core/util/text.h"

namespace velquor {
namespace {

// This order is the order of each Line's values, of columnList() and of the placeholders in
// write(); the first eight columns are shown and the rest hidden. Each entry gives the shdsp
// field, the grid title and the width.
QList<GridColumn> buildColumns()
{
    const auto text = [](const char *field, const char *title, int width) {
        return GridColumn::text(QString::fromUtf8(field), QString::fromUtf8(title), width);
    };
    const auto number = [](const char *field, const char *title, int width) {
        return GridColumn::number(QString::fromUtf8(field), QString::fromUtf8(title), width);
    };
    return {number("散数", "件数", 90).sum(),
            number("单位数量", "毛重", 90).sum(),
            text("单位", "运价种类", 90),
            text("商品编号", "商品代号", 90),
            number("数量", "计费重量", 90).sum(),
            number("售价", "费率", 90),
            number("金额", "航空运费", 90).sum(),
            text("名称", "货物品名", 220),
            text("采购单号", "采购单号", 90).hide(),
            text("规格型号", "规格型号", 90).hide(),
            number("散数单价", "散数单价", 90).hide(),
            number("折扣", "折扣(%)", 90).hide(),
            number("税率", "税率%", 90).hide(),
            number("含税单价", "含税单价", 90).hide(),
            number("税额", "税额", 90).hide(),
            text("产地", "产地", 90).hide(),
            text("类别", "类别", 90).hide(),
            text("备注", "备注", 90).hide(),
            text("散数单位", "散数单位", 90).hide()};
}

// The names are joined in columns() order, so query column c + 1 in load() and the c-th
// placeholder in write() both belong to columns()[c].
QString columnList()
{
    QStringList names;
    for (const GridColumn &c : WaybillLines::columns())
        names.append(c.field);
    return names.join(QStringLiteral(", "));
}

// These are the three inputs of lineAmount(); a change to any of them makes setData() recompute
// the line's 金额.
bool affectsAmount(const QString &column)
{
    return column == QStringLiteral("数量") || column == QStringLiteral("售价") ||
           column == QStringLiteral("折扣");
}

} // namespace

const QList<GridColumn> &WaybillLines::columns()
{
    // Built once on first use and shared by every model.
    static const QList<GridColumn> all = buildColumns();
    return all;
}

QString WaybillLines::refusal(Place place, Op op)
{
    // Only the Add and Delete wordings depend on the place; Edit has one wording for both.
    switch (op) {
    case Op::Add:
        return place == Place::Register ? QStringLiteral("空运单不是未打印状态，不能增加商品!")
                                        : QStringLiteral("空运单记录不是未打印状态，不能增加资料!");
    case Op::Edit:
        return QStringLiteral("空运单不是未打印状态，不能再修改!");
    case Op::Delete:
        return place == Place::Register ? QStringLiteral("空运单不是未打印状态，不能删除商品!")
                                        : QStringLiteral("空运单记录不是未打印状态，不能删除资料!");
    }
    return {};
}

WaybillLines::WaybillLines(const Context &context, QObject *parent)
    : TableModel(columns(), parent), m_context(context)
{
}

Status WaybillLines::load(const QString &number)
{
    QList<Line> lines;
    // The query runs before the reset, so a failed read returns its status and leaves the shown
    // lines and any open edit as they were. Column 0 is id, so a line's values start at query
    // column 1.
    if (!number.isEmpty()) {
        auto query = sql::run(m_context.db(),
                              QStringLiteral("SELECT id, ") + columnList() +
                                  QStringLiteral(" FROM shdsp WHERE 送货单号 = ? ORDER BY id"),
                              {number});
        if (!query)
            return query.status();
        while (query->next()) {
            Line line{query->value(0), {}};
            for (int c = 0; c < columns().size(); ++c)
                line.values.append(query->value(c + 1));
            lines.append(line);
        }
    }
    // A successful load discards any open line without writing it, including an appended line that
    // was never saved.
    beginResetModel();
    m_number = number;
    m_lines = lines;
    m_editRow = -1;
    m_dirty = false;
    endResetModel();
    emit valuesChanged();
    return Status::success();
}

Outcome WaybillLines::check(Place place, Op op) const
{
    // Nothing only when no waybill is loaded; a waybill that no longer exists reads as not 未打印 and
    // gets the refusal.
    if (m_number.isEmpty())
        return Outcome::nothing();
    auto unprinted = waybill_register::isUnprinted(m_context.db(), m_number);
    if (!unprinted)
        return Outcome::failed(unprinted.error());
    return *unprinted ? Outcome::done() : Outcome::refused(refusal(place, op));
}

Outcome WaybillLines::prepare(Place place, Op op)
{
    // Any open line is committed first. Nothing (no line open, or an untouched one dropped) and
    // Done let the status check run; a failed or refused write stops the command.
    const Outcome saved = commitLine();
    if (saved.kind == Outcome::Kind::Failed || saved.kind == Outcome::Kind::Refused)
        return saved;
    return check(place, op);
}

Outcome WaybillLines::beginAdd(Place place)
{
    const Outcome ok = prepare(place, Op::Add);
    if (!ok.isDone())
        return ok;
    // The new line has a null id and one null value per column; m_original keeps that null id so
    // cancelLine() removes the row instead of restoring it.
    const int row = int(m_lines.size());
    beginInsertRows({}, row, row);
    m_lines.append(Line{QVariant(), QVariantList(columns().size())});
    endInsertRows();
    m_editRow = row;
    m_editPlace = place;
    m_dirty = false;
    m_original = m_lines[row];
    return ok;
}

Outcome WaybillLines::beginEdit(Place place, int row)
{
    if (row < 0 || row >= m_lines.size())
        return Outcome::nothing();
    // Opening the line that is already open neither commits it nor checks the status again.
    if (m_editRow == row)
        return Outcome::done();
    const Outcome ok = prepare(place, Op::Edit);
    if (!ok.isDone())
        return ok;
    // Submitting may have dropped an untouched appended line before `row`; rows before it stay.
    if (row >= m_lines.size())
        return Outcome::nothing();
    m_editRow = row;
    m_editPlace = place;
    m_dirty = false;
    m_original = m_lines[row];
    return ok;
}

Outcome WaybillLines::removeLine(Place place, int row)
{
    if (row < 0 || row >= m_lines.size())
        return Outcome::nothing();
    // The open line itself is discarded rather than committed; deleting any other row commits the
    // open line first.
    if (row == m_editRow)
        cancelLine();
    else if (const Outcome saved = prepare(place, Op::Delete); !saved.isDone())
        return saved;
    if (row >= m_lines.size())
        return Outcome::nothing(); // it was the untouched appended line
    // The status is checked again inside the transaction, so a waybill printed after prepare() is
    // still refused. The sizes go first, then the shdsp row, then the totals; the model row is
    // removed only after the commit succeeds, so a failure leaves the grid unchanged.
    WriteTransaction tx(m_context.db());
    if (Status st = tx.begin(); !st)
        return Outcome::failed(st.error());
    if (Outcome ok = check(place, Op::Delete); !ok.isDone())
        return ok;
    Status st = dimensions::forgetWaybillLines(m_context.db(), m_number, m_lines[row].id.toLongLong());
    if (st)
        st = sql::exec(m_context.db(), QStringLiteral("DELETE FROM shdsp WHERE 送货单号 = ? AND id = ?"),
                       {m_number, m_lines[row].id});
    if (st)
        st = waybill_register::recomputeTotals(m_context.db(), m_number);
    if (st)
        st = tx.commit();
    if (!st)
        return Outcome::failed(st.error());
    beginRemoveRows({}, row, row);
    m_lines.removeAt(row);
    endRemoveRows();
    emit valuesChanged();
    emit written();
    return Outcome::done();
}

Outcome WaybillLines::commitLine()
{
    if (m_editRow < 0)
        return Outcome::nothing();
    // A line opened but never changed costs no write: an untouched appended line is removed, an
    // untouched existing one is just closed.
    if (!m_dirty) {
        cancelLine();
        return Outcome::nothing();
    }
    const Outcome outcome = write(m_lines[m_editRow]);
    // A refusal, meaning the waybill is no longer 未打印, throws the typed values away; a failure
    // keeps the line open and dirty so it can be written again.
    if (outcome.kind == Outcome::Kind::Refused)
        cancelLine();
    if (!outcome.isDone())
        return outcome;
    close();
    emit written();
    return outcome;
}

Outcome WaybillLines::write(const Line &line)
{
    // `line` is m_lines[m_editRow]; its id and values are copied before the key parameters are
    // appended to them.
    const QSqlDatabase db = m_context.db();
    WriteTransaction tx(db);
    if (Status st = tx.begin(); !st)
        return Outcome::failed(st.error());
    if (Outcome ok = check(m_editPlace, Op::Edit); !ok.isDone())
        return ok;
    QVariant id = line.id;
    QVariantList values = line.values;
    Status written = Status::success();
    // With 19 columns the INSERT takes 22 parameters: the 19 values, then 送货单号 and id, then the
    // 送货单号 of the WHERE clause, while 客户名称 is copied from the shd row. The next id is the
    // waybill's largest id plus one, read inside the transaction: ids 1, 2 and 5 give 6, and no
    // lines give 1.
    if (id.isNull()) {
        // New lines go to the end: the lines of a waybill are ordered by id.
        auto next = sql::scalar(
            db, QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM shdsp WHERE 送货单号 = ?"), {m_number});
        if (!next)
            return Outcome::failed(next.error());
        id = *next;
        values << m_number << id << m_number;
        written = sql::exec(db,
                            QStringLiteral("INSERT INTO shdsp (") + columnList() +
                                QStringLiteral(", 送货单号, id, 客户名称) SELECT ") +
                                QString(QStringLiteral("?, ")).repeated(columns().size()) +
                                QStringLiteral("?, ?, 客户名称 FROM shd WHERE 送货单号 = ?"),
                            values);
    } else {
        // An existing line has all 19 columns overwritten, matched by 送货单号 and id.
        QStringList assignments;
        for (const GridColumn &c : columns())
            assignments.append(c.field + QStringLiteral(" = ?"));
        values << m_number << id;
        written = sql::exec(db,
                            QStringLiteral("UPDATE shdsp SET ") + assignments.join(QStringLiteral(", ")) +
                                QStringLiteral(" WHERE 送货单号 = ? AND id = ?"),
                            values);
    }
    // Sizes are written only when applySizes() set them for the line now open.
    if (written && m_sizes)
        written = dimensions::setForWaybillLine(db, m_number, id.toLongLong(), *m_sizes);
    if (written)
        written = waybill_register::recomputeTotals(db, m_number);
    if (written)
        written = tx.commit();
    if (!written)
        return Outcome::failed(written.error());
    // Storing the new id makes the line an existing one, so a later edit of it issues an UPDATE
    // instead of a second INSERT.
    m_lines[m_editRow].id = id;
    return Outcome::done();
}

void WaybillLines::cancelLine()
{
    if (m_editRow < 0)
        return;
    // close() clears m_editRow before the row is removed or restored, so these notifications
    // already see no open line.
    const int row = m_editRow;
    close();
    if (m_original.id.isNull()) {
        beginRemoveRows({}, row, row);
        m_lines.removeAt(row);
        endRemoveRows();
    } else {
        m_lines[row] = m_original;
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
    emit valuesChanged();
}

void WaybillLines::close()
{
    m_editRow = -1;
    m_dirty = false;
    // Dropping the sizes here keeps them from being written with the next line that is opened.
    m_sizes.reset();
}

Outcome WaybillLines::applySizes(Place place, int row, const dimensions::Sizes &sizes, double divisor)
{
    // Invalid sizes fail before any line is opened or committed; beginEdit() may then commit
    // another open line first.
    if (Status st = dimensions::check(sizes); !st)
        return Outcome::failed(st.error());
    const Outcome opened = beginEdit(place, row);
    if (!opened.isDone())
        return opened;
    const double chargeable =
        dimensions::chargeableWeight(value(row, QStringLiteral("单位数量")).toDouble(), sizes, divisor);
    // Going through setData() stores the weight as typed text, so it is parsed like user input and
    // 金额 is recomputed, since 数量 affects the amount.
    if (!setData(index(row, columnIndex(QStringLiteral("数量"))), number::format(chargeable)))
        return Outcome::failed(QStringLiteral("计费重量没有写入。"));
    // The sizes are kept only after the weight was accepted.
    m_sizes = sizes;
    m_dirty = true; // new sizes alone are a change, even where the weight stays
    return commitLine();
}

double WaybillLines::sum(const QString &name) const
{
    const int column = columnIndex(name);
    // Every line counts, the open line's unsaved values included; null values add 0.
    double total = 0;
    for (const Line &line : m_lines)
        total += line.values.value(column).toDouble();
    return total;
}

QVariant WaybillLines::value(int row, const QString &name) const
{
    const int column = columnIndex(name);
    // The row is bounds-checked but the column is not, so `name` must be one of columns().
    if (row < 0 || row >= m_lines.size())
        return {};
    return m_lines[row].values[column];
}

QVariant WaybillLines::editValue(int row, int column) const
{
    const QVariant &v = m_lines[row].values[column];
    // Number cells are edited in their number::format() form, text cells as their string.
    return columns()[column].kind == GridColumn::Kind::Number ? number::format(v) : v.toString();
}

Qt::ItemFlags WaybillLines::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = TableModel::flags(index);
    // Only the open line is editable; every other row stays read-only.
    if (index.isValid() && index.row() == m_editRow)
        f |= Qt::ItemIsEditable;
    return f;
}

bool WaybillLines::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Other roles and rows other than the open line are rejected without a message.
    if (role != Qt::EditRole || !index.isValid() || index.row() != m_editRow)
        return false;
    const GridColumn &column = columns()[index.column()];
    QVariant stored = value;
    if (column.kind == GridColumn::Kind::Number) {
        const QString typed = value.toString();
        // In number columns, blank text stores null, which sums and multiplies as 0; text that
        // does not parse emits valueRejected and keeps the old value.
        if (text::trimmed(typed).isEmpty()) {
            stored = QVariant();
        } else if (const auto number = text::parseNumber(typed)) {
            stored = *number;
        } else {
            emit valueRejected(text::notANumberMessage(typed));
            return false;
        }
    }
    QVariantList &values = m_lines[index.row()].values;
    // Also comparing isNull() keeps a switch between an empty value and a value QVariant
    // comparison finds equal to it from being skipped. An unchanged value returns true without
    // marking the line dirty.
    if (values[index.column()] == stored && values[index.column()].isNull() == stored.isNull())
        return true;
    values[index.column()] = stored;
    // Example: 数量 10 and 售价 5.5 give 55; a 折扣 of 90 makes it 49.5 before number::settle().
    if (affectsAmount(column.field))
        values[columnIndex(QStringLiteral("金额"))] = waybill_register::lineAmount(
            values[columnIndex(QStringLiteral("数量"))], values[columnIndex(QStringLiteral("售价"))],
            values[columnIndex(QStringLiteral("折扣"))]);
    // Any accepted change marks the line for writing and repaints the whole row and the footer
    // sums.
    m_dirty = true;
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    emit valuesChanged();
    return true;
}

} // namespace velquor
