#pragma once

#include "core/util/outcome.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace velquor::waybill_register {

inline const QString headerLockedMessage = QStringLiteral("空运单记录不是未打印状态，不能修改资料!");

/// The boxes of the modification dialog's header panel (shd columns), the print date included.
const QStringList &editableHeaderColumns();
/// The boxes of its charges strip, editable in every status (航空运费 follows the lines instead).
const QStringList &editableChargeColumns();

/// The shd row of `number` (column -> stored value); an empty map when there is no such waybill.
Result<QVariantMap> loadWaybill(const QSqlDatabase &db, const QString &number);

/// The text a box shows for a stored value of `column`: dates in the short date format, numbers
/// in their shortest form.
QString boxText(const QString &column, const QVariant &stored);

/// Saves the modification dialog: `typed` maps columns of the two lists above to the boxes' texts
/// (check boxes as bool). Header columns may only change while the waybill is "未打印"; charges in
/// any status, and so may the carrier's air waybill number (awb_number::column). Empty charges
/// count as 0, empty dates as none. The totals are then recomputed from
/// the lines and the charges. Nothing when there is no such waybill.
Outcome saveWaybill(const QSqlDatabase &db, const QString &number, const QVariantMap &typed);

} // namespace velquor::waybill_register
