#pragma once

#include "core/util/result.h"

#include <QSqlDatabase>
#include <QString>

namespace velquor::awb_number {

/// The caption and the name under which rows, boxes and print values carry the number.
inline const QString column = QStringLiteral("航空运单号");

/// Reads a carrier air waybill number ("航空运单号"): a three-digit airline prefix and an
/// eight-digit serial whose last digit is the first seven digits modulo 7, typed as
/// 781-12345675 or 78112345675. Gives it written with the dash; an empty text stays empty (the
/// number is optional). A wrong check digit is refused with the number it should be.
Result<QString> normalise(const QString &typed);

// The number is kept beside the waybill, not in it (awb_no by 送货单号, cust_awb_no by the
// draft's psid). An empty number removes the row. Each writer is one transaction, nested in the
// caller's when there is one.

/// The number of the issued waybill `number`; empty when it has none.
Result<QString> ofWaybill(const QSqlDatabase &db, const QString &number);
Status setForWaybill(const QSqlDatabase &db, const QString &number, const QString &awb);
/// The number typed into the draft of the shipper row `psid`; empty when none.
Result<QString> ofDraft(const QSqlDatabase &db, qint64 psid);
Status setForDraft(const QSqlDatabase &db, qint64 psid, const QString &awb);

} // namespace velquor::awb_number
