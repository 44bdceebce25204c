#pragma once

#include "core/util/result.h"

#include <QSqlDatabase>
#include <QVariantMap>

namespace velquor {

class DraftLines;

namespace goods {

/// True when the draft of `shipper` already has a line with the goods code `code`.
Result<bool> inDraft(const QSqlDatabase &db, const QString &shipper, const QString &code);

/// 散数单价 from the goods' 售价 and 单位数量: 售价 ÷ 单位数量 to whole cents, halves to the even
/// cent. Null when 单位数量 is empty or 0 (no price per piece), or when 售价 is empty.
QVariant piecePrice(const QVariant &price, const QVariant &quantity);

/// Copies goods picked in the catalogue into draft line `row` of `lines` (a new line when `row` is
/// no line), in this order: the tree id `psid`; 商品编号 and 名称 (whose change runs the draft's
/// catalogue lookup for exactly these goods), 类别, 规格型号, 单位, 售价, 产地, copied even when empty;
/// when the goods have a 单位数量: 散数单价 (see piecePrice; left alone for 0) and 单位数量; then
/// 含税单价. The line's other columns are kept. Returns the row filled.
Result<int> PickGoodsIntoLine(DraftLines &lines, int row, qint64 psid, const QVariantMap &goods);

} // namespace goods
} // namespace velquor
