#pragma once

#include "core/util/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace velquor::waybill_register {

/// The distinct values the register's filter drop-downs offer.
struct PickLists
{
    struct Shipper
    {
        QString name;
        QString address;
    };
    QList<Shipper> shippers; ///< skh: shipper with address, by name
    QStringList statuses;    ///< szt
    QStringList payments;    ///< skloc
};

Result<PickLists> readPickLists(const QSqlDatabase &db);

} // namespace velquor::waybill_register
