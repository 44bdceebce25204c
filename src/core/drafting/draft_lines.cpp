/*
 * A table model over cust_sp rows, either one shipper's lines or a name search across shippers.
 * Each edit goes setData → setCell: the text is converted, the cell stored in memory, and
 * applyRules adds dependent changes (catalogue lookup on a name, rate from the tax-inclusive
 * price, charge = chargeable weight × rate). write() then saves all changed columns in one UPDATE
 * and recomputes the footer sums. Picker mode and the name-pick line are one-shot state used by
 * the next name change. applySizes turns piece sizes into the chargeable weight.
 */
#include "core/drafting/draft_lines.h"

#include "core/context/context.h"
#include "core/data/dialect.h"
#include "core/data/sql.h"
#include "core/data/transaction.h"
#include "core/drafting/field_text.h"
#include "core/util/number_format.h"
#include "core/util/text.h"

namespace velquor {
namespace {

// Field names used by the rules: 数量 is shown as 计费重量, 售价 as 费率, 金额 as 航空运费.
const QString kChargeable = QStringLiteral("数量");
const QString kRate = QStringLiteral("售价");
const QString kCharge = QStringLiteral("金额");
const QString kName = QStringLiteral("名称");
const QString kTaxRate = QStringLiteral("税率");
const QString kTaxedPrice = QStringLiteral("含税单价");
const QString kShipper = QStringLiteral("客户名称");

// An empty cell counts as 0 in charges and sums.
double valueOf(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

// Tells an empty cell apart from one holding 0.
bool hasValue(const QVariant &v)
{
    return v.isValid() && !v.isNull();
}

} // namespace

DraftLines::DraftLines(const Context &context, QObject *parent)
    : TableModel(columns(), parent), m_context(context)
{
}

const QList<GridColumn> &DraftLines::columns()
{
    // Literals only: this may run during static initialisation of other files.
    using C = GridColumn;
    // The first text of each column is its cust_sp field, the one cell(), setData and columnIndex
    // use. The first eight columns are the shown ones (visibleColumns), and the four sum-marked
    // columns match the four footer Sums.
    static const QList<GridColumn> all = {
        C::number(QStringLiteral("散数"), QStringLiteral("件数"), 78).sum(),
        C::number(QStringLiteral("单位数量"), QStringLiteral("毛重"), 78).sum(),
        C::text(QStringLiteral("单位"), QStringLiteral("运价种类"), 78),
        C::text(QStringLiteral("商品编号"), QStringLiteral("商品代号"), 78),
        C::number(QStringLiteral("数量"), QStringLiteral("计费重量"), 78).sum(),
        C::number(QStringLiteral("售价"), QStringLiteral("费率"), 78),
        C::number(QStringLiteral("金额"), QStringLiteral("航空运费"), 78).sum(),
        C::text(QStringLiteral("名称"), QStringLiteral("货物品名"), 160),
        C::text(QStringLiteral("规格型号"), {}, 80).hide(),
        C::number(QStringLiteral("散数单价"), {}, 80).hide(),
        C::number(QStringLiteral("折扣"), QStringLiteral("折扣(%)"), 80).hide(),
        C::number(QStringLiteral("税率"), QStringLiteral("税率(%)"), 80).hide(),
        C::number(QStringLiteral("含税单价"), {}, 80).hide(),
        C::number(QStringLiteral("税额"), {}, 80).hide(),
        C::text(QStringLiteral("产地"), {}, 80).hide(),
        C::text(QStringLiteral("类别"), {}, 80).hide(),
        C::text(QStringLiteral("备注"), {}, 80).hide(),
        C::text(QStringLiteral("条码"), {}, 80).hide(),
        C::text(QStringLiteral("散数单位"), {}, 80).hide(),
        C::text(QStringLiteral("采购单号"), {}, 80).hide()};
    return all;
}

// Sets the shipper that new and claimed lines get, and leaves search view.
Status DraftLines::load(const QString &shipperName)
{
    m_shipper = shipperName;
    m_searchView = false;
    return query(QStringLiteral("SELECT * FROM cust_sp WHERE 客户名称 = ? ORDER BY id"), {shipperName});
}

// The text is wrapped in % so it matches any part of a name. m_shipper is kept, so addLine still
// uses the last loaded shipper.
Status DraftLines::loadLike(const QString &text)
{
    m_searchView = true;
    return query(QStringLiteral("SELECT * FROM cust_sp WHERE 客户名称 LIKE ? ORDER BY id"),
                 {QVariant(QStringLiteral("%") + text + QStringLiteral("%"))});
}

// Before any query has run, m_statement is empty and this loads m_shipper.
Status DraftLines::reload()
{
    if (m_statement.isEmpty())
        return load(m_shipper);
    return query(m_statement, m_args);
}

// On a failed read the model is left untouched. The statement and arguments are kept for reload().
Status DraftLines::query(const QString &statement, const QVariantList &args)
{
    auto rows = sql::rows(m_context.db(), statement, args);
    if (!rows)
        return rows.status();
    beginResetModel();
    m_statement = statement;
    m_args = args;
    m_rows = *rows;
    endResetModel();
    recomputeSums();
    return Status::success();
}

Qt::ItemFlags DraftLines::flags(const QModelIndex &index) const
{
    return TableModel::flags(index) | Qt::ItemIsEditable;
}

// Only EditRole edits are taken, as text. A refusal is reported through errorOccurred as well as
// by returning false.
bool DraftLines::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    const Status st = setCell(index.row(), columns().at(index.column()).field, value.toString());
    if (!st)
        emit errorOccurred(st.error());
    return st.ok();
}

QVariant DraftLines::value(int row, const QString &column) const
{
    // A row out of range gives an invalid QVariant.
    return row >= 0 && row < m_rows.size() ? m_rows[row].value(column) : QVariant();
}

qint64 DraftLines::lineId(int row) const
{
    return value(row, QStringLiteral("id")).toLongLong();
}

Status DraftLines::setCell(int row, const QString &column, const QString &text)
{
    if (row < 0 || row >= m_rows.size())
        return Status::failure(QStringLiteral("没有这一行。"));
    (void)columnIndex(column); // a misspelt column stops the program here
    auto v = field_text::fromText(column, text);
    if (!v)
        return v.status();
    // A name chosen from the opened drop-down always runs the lookup, the same name included:
    // opening the list emptied the values the lookup brings back.
    const bool picked = column == kName && m_namePickLine != 0 && lineId(row) == m_namePickLine;
    if (column == kName)
        m_namePickLine = 0;
    // Null-ness is compared as well as the value, so a cell going between empty and a value is not
    // skipped as unchanged.
    if (!picked && m_rows[row].value(column) == *v && hasValue(*v) == hasValue(m_rows[row].value(column)))
        return Status::success();
    // `changes` starts with this cell and collects every column the rules alter, so write() saves
    // them all in one UPDATE.
    QVariantMap changes{{column, *v}};
    m_rows[row].insert(column, *v);
    if (Status st = applyRules(row, column, changes); !st)
        return st;
    return write(row, changes);
}

// Order matters: the lookup may bring a new 售价, the tax rules may derive one, and the charge then
// uses the final rate. E.g. 含税单价 113 with 税率 13 gives 售价 113 / 1.13 = 100; 数量 24.5 × 售价 8 gives 金额
// 196.
Status DraftLines::applyRules(int row, const QString &column, QVariantMap &changes)
{
    QVariantMap &line = m_rows[row];
    auto set = [&](const QString &c, const QVariant &v) {
        line.insert(c, v);
        changes.insert(c, v);
    };
    if (column == kName)
        if (Status st = lookupCatalogue(row, changes); !st)
            return st;
    if (column == kTaxRate) {
        if (hasValue(line.value(kTaxedPrice)) && hasValue(line.value(kTaxRate)))
            set(kRate, text::roundHalfEven(
                           valueOf(line.value(kTaxedPrice)) / (1 + valueOf(line.value(kTaxRate)) / 100), 2));
        // Clearing the tax rate also empties 税额.
        if (!hasValue(line.value(kTaxRate)))
            set(QStringLiteral("税额"), QVariant());
    }
    // Editing the tax-inclusive price keeps four decimals of the rate, while editing the tax rate
    // keeps two.
    if (column == kTaxedPrice && hasValue(line.value(kTaxedPrice)) && hasValue(line.value(kTaxRate)))
        set(kRate, text::roundHalfEven(
                       valueOf(line.value(kTaxedPrice)) / (1 + valueOf(line.value(kTaxRate)) / 100), 4));
    static const QStringList chargeInputs = {
        kChargeable, kRate,      QStringLiteral("折扣"), QStringLiteral("散数"), QStringLiteral("散数单价"),
        kTaxRate,    kTaxedPrice};
    // changes.contains(kRate) also catches a rate brought by the lookup or derived above. A
    // missing weight or rate counts as 0, so the charge becomes 0.
    if (chargeInputs.contains(column) || changes.contains(kRate))
        set(kCharge, number::settle(valueOf(line.value(kChargeable)) * valueOf(line.value(kRate))));
    return Status::success();
}

// The lookup matches the name, the shipper too when the profile keeps goods per shipper, and the
// picked code in picker mode. The first match by 编号, then rowid, wins.
Status DraftLines::lookupCatalogue(int row, QVariantMap &changes)
{
    QString statement =
        QStringLiteral("SELECT 商品编号, 规格型号, 单位, 售价, 产地, 类别, 备注 FROM sp WHERE 名称 = ?");
    QVariantList args = {m_rows[row].value(kName)};
    if (m_context.profile().goodsPerShipper()) {
        statement += QStringLiteral(" AND 客户名称 = ?");
        args.append(m_shipper);
    }
    if (inPickerMode()) {
        statement += QStringLiteral(" AND 商品编号 = ?");
        args.append(m_pickedCode);
    }
    // Picker state is cleared before the query runs, so it serves exactly one lookup even if that
    // lookup fails.
    m_mode.clear();
    m_pickedCode.clear();
    auto rows = sql::rows(m_context.db(), statement + QStringLiteral(" ORDER BY 编号, rowid LIMIT 1"), args);
    if (!rows)
        return rows.status();
    // When no goods match, the line keeps its values.
    if (rows->isEmpty())
        return Status::success();
    const QVariantMap &goods = rows->first();
    for (const char *c : {"商品编号", "规格型号", "单位", "售价", "产地", "类别", "备注"}) {
        const QString column = QString::fromUtf8(c);
        const QVariant v = goods.value(column);
        // Empty catalogue values are skipped so they never blank what the line holds. 售价 is stored
        // as a number, the other columns as text.
        if (!hasValue(v) || v.toString().isEmpty())
            continue;
        const QVariant stored = column == kRate ? QVariant(v.toDouble()) : QVariant(v.toString());
        m_rows[row].insert(column, stored);
        changes.insert(column, stored);
    }
    return Status::success();
}

Status DraftLines::write(int row, const QVariantMap &changes)
{
    QStringList assignments;
    QVariantList args;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        assignments.append(dialect::quoteIdentifier(it.key()) + QStringLiteral(" = ?"));
        args.append(it.value());
    }
    args.append(lineId(row));
    const Status st =
        sql::exec(m_context.db(),
                  QStringLiteral("UPDATE cust_sp SET %1 WHERE id = ?").arg(assignments.join(u", ")), args);
    // The view update and sum recount run whatever the UPDATE returned; the status goes back to
    // the caller.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    recomputeSums();
    return st;
}

// Remembers the line so the next name set on it runs the lookup. Passing kRate as the edited
// column makes applyRules recompute the charge, which with the rate cleared becomes 0.
Status DraftLines::clearForNamePick(int row)
{
    if (row < 0 || row >= m_rows.size())
        return Status::success();
    m_namePickLine = lineId(row);
    QVariantMap changes = {{QStringLiteral("商品编号"), QString()},
                           {QStringLiteral("规格型号"), QString()},
                           {QStringLiteral("单位"), QString()},
                           {kRate, QVariant()}};
    m_rows[row].insert(changes);
    if (Status st = applyRules(row, kRate, changes); !st)
        return st;
    return write(row, changes);
}

Status DraftLines::applySizes(int row, const dimensions::Sizes &sizes, double divisor)
{
    if (row < 0 || row >= m_rows.size())
        return Status::failure(QStringLiteral("没有这一行。"));
    // Sizes are checked before anything is computed or written.
    if (Status st = dimensions::check(sizes); !st)
        return st;
    // Uses the line's 毛重 (单位数量), e.g. 毛重 30 with 144000 cm³ / 6000 = 24 gives 30.
    const double chargeable =
        dimensions::chargeableWeight(valueOf(m_rows[row].value(QStringLiteral("单位数量"))), sizes, divisor);
    WriteTransaction tx(m_context.db());
    Status st = tx.begin();
    if (st)
        st = dimensions::setForDraftLine(m_context.db(), lineId(row), sizes);
    // Going through setCell makes the charge follow as for a typed weight; an unchanged weight
    // writes nothing further.
    if (st)
        st = setCell(row, kChargeable, number::format(chargeable));
    if (st)
        st = tx.commit();
    // Re-reads so memory matches the data file after a failure.
    if (!st)
        (void)reload(); // the line as the data file still holds it
    return st;
}

Result<int> DraftLines::addLine()
{
    if (Status st = sql::exec(m_context.db(), QStringLiteral("INSERT INTO cust_sp (客户名称) VALUES (?)"),
                              {m_shipper});
        !st)
        return st;
    // The whole list is re-read, which also leaves search view; the last row of that list is
    // returned.
    if (Status st = load(m_shipper); !st)
        return st;
    return int(m_rows.size()) - 1;
}

Status DraftLines::deleteLine(int row)
{
    if (row < 0 || row >= m_rows.size())
        return Status::success();
    WriteTransaction tx(m_context.db());
    Status st = tx.begin();
    // An empty size list clears the line's sizes, and they go in the same transaction as the line.
    // The model changes only after the commit.
    if (st)
        st = dimensions::setForDraftLine(m_context.db(), lineId(row), {});
    if (st)
        st = sql::exec(m_context.db(), QStringLiteral("DELETE FROM cust_sp WHERE id = ?"), {lineId(row)});
    if (st)
        st = tx.commit();
    if (!st)
        return st;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    recomputeSums();
    return Status::success();
}

Status DraftLines::deleteAll()
{
    WriteTransaction tx(m_context.db());
    Status st = tx.begin();
    // Sizes first, because forgetDraftLinesOf finds them through the cust_sp rows deleted next.
    if (st)
        st = dimensions::forgetDraftLinesOf(m_context.db(), m_shipper);
    if (st)
        st = sql::exec(m_context.db(), QStringLiteral("DELETE FROM cust_sp WHERE 客户名称 = ?"), {m_shipper});
    if (st)
        st = tx.commit();
    if (!st)
        return st;
    return reload();
}

Status DraftLines::claimLine(int row)
{
    // Only a line with an empty shipper is claimed; any other row or an out-of-range row returns
    // success unchanged.
    if (row < 0 || row >= m_rows.size() || !m_rows[row].value(kShipper).toString().isEmpty())
        return Status::success();
    m_rows[row].insert(kShipper, m_shipper);
    return write(row, {{kShipper, m_shipper}});
}

Status DraftLines::setTreeId(int row, qint64 psid)
{
    if (row < 0 || row >= m_rows.size())
        return Status::success();
    m_rows[row].insert(QStringLiteral("psid"), psid);
    return write(row, {{QStringLiteral("psid"), psid}});
}

void DraftLines::clearPickerMode()
{
    m_mode.clear();
    m_pickedCode.clear();
}

void DraftLines::setPickerMode(const QString &pickedCode)
{
    // "xz" is the marker inPickerMode() checks.
    m_mode = QStringLiteral("xz");
    m_pickedCode = pickedCode;
}

void DraftLines::recomputeSums()
{
    Sums s;
    // Each line's charge is rounded half-even to four decimals before it is added; empty cells
    // count as 0.
    for (const QVariantMap &line : std::as_const(m_rows)) {
        s.pieces += valueOf(line.value(QStringLiteral("散数")));
        s.gross += valueOf(line.value(QStringLiteral("单位数量")));
        s.chargeable += valueOf(line.value(kChargeable));
        s.charge += text::roundHalfEven(valueOf(line.value(kCharge)), 4);
    }
    m_sums = s;
    emit sumsChanged();
}

} // namespace velquor
