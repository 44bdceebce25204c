#pragma once

#include "core/util/outcome.h"

#include <QSqlDatabase>
#include <QString>

namespace velquor::waybill_register {

/// Replaces the draft goods lines of the shipper `shipper` by the goods lines of the waybill
/// `number`, in their order, under new ids and without psid; the waybill and the draft header stay
/// as they are; a waybill without lines leaves the draft empty. Nothing (and no draft line deleted)
/// when there is no such waybill or no shipper.
Outcome copyGoodsToDraft(const QSqlDatabase &db, const QString &number, const QString &shipper);

} // namespace velquor::waybill_register
