#pragma once

#include "core/util/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

/// What the register's filter drop-downs offer. None of them reads the whole register: the
/// statuses are fixed words, the others come from indexes.
namespace velquor::waybill_register {

struct ShipperEntry
{
    QString name;
    QString address; ///< from the shipper tree; empty for a name no longer in it
};

/// szt: the status words a waybill can have.
const QStringList &statusWords();
/// skh: the shippers that have waybills, by name, with their address in the shipper tree.
Result<QList<ShipperEntry>> shippersWithWaybills(const QSqlDatabase &db);

} // namespace velquor::waybill_register
