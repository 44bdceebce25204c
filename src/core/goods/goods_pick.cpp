#include "core/goods/goods_pick.h"

#include "core/data/sql.h"
#include "core/drafting/draft_lines.h"
#include "core/util/number_format.h"
#include "core/util/text.h"

namespace velquor::goods {

using namespace Qt::Literals::StringLiterals;

Result<bool> inDraft(const QSqlDatabase &db, const QString &shipper, const QString &code)
{
    auto found = sql::scalar(db, u"SELECT 1 FROM cust_sp WHERE 商品编号 = ? AND 客户名称 = ? LIMIT 1"_s,
                             {code, shipper});
    if (!found)
        return found.status();
    return !found->isNull();
}

QVariant piecePrice(const QVariant &price, const QVariant &quantity)
{
    if (quantity.isNull() || price.isNull() || quantity.toDouble() == 0)
        return {};
    return text::roundHalfEven(price.toDouble() / quantity.toDouble(), 2);
}

namespace {

/// A stored value as the text a cell takes back: numbers in general format, null as empty.
QString textOf(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    const auto type = v.metaType().id();
    if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong)
        return number::format(v);
    return v.toString();
}

} // namespace

Result<int> PickGoodsIntoLine(DraftLines &lines, int row, qint64 psid, const QVariantMap &goods)
{
    if (row < 0 || row >= lines.rowCount()) {
        auto added = lines.addLine();
        if (!added)
            return added.status();
        row = *added;
    }
    if (Status st = lines.setTreeId(row, psid); !st)
        return st;
    const QString code = goods.value(u"商品编号"_s).toString();
    auto set = [&](const QString &column) { return lines.setCell(row, column, textOf(goods.value(column))); };
    if (Status st = set(u"商品编号"_s); !st)
        return st;
    // The name's lookup then matches these goods only, not the first of the same name.
    lines.setPickerMode(code);
    Status named = set(u"名称"_s);
    lines.clearPickerMode();
    if (!named)
        return named;
    for (const char *column : {"类别", "规格型号", "单位", "售价", "产地"})
        if (Status st = set(QString::fromUtf8(column)); !st)
            return st;
    const QVariant quantity = goods.value(u"单位数量"_s);
    if (!quantity.isNull() && quantity.isValid()) {
        // Without a quantity there is no price per piece: 0 keeps the line's own.
        if (quantity.toDouble() != 0)
            if (Status st =
                    lines.setCell(row, u"散数单价"_s, textOf(piecePrice(goods.value(u"售价"_s), quantity)));
                !st)
                return st;
        if (Status st = set(u"单位数量"_s); !st)
            return st;
    }
    if (Status st = set(u"含税单价"_s); !st)
        return st;
    return row;
}

} // namespace velquor::goods
