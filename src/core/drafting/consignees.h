#pragma once

#include "core/util/result.h"

#include <QSqlDatabase>
#include <QString>

namespace velquor {

class CompanyProfile;

/// The consignee of a draft as its boxes show it.
struct Consignee
{
    QString name;     ///< 收货人
    QString address;  ///< 收货地址 -> shr.地址
    QString postcode; ///< 收货邮编 -> shr.邮编
    QString phone;    ///< 收货电话 -> shr.电话号码
};

/// Adds the draft's consignee to shr under `shipperName` when the company profile asks for it
/// (是否追加) and no consignee of that name is kept for any shipper; with an empty name, only when
/// shr is empty. Runs inside the caller's transaction, if any.
Status AppendConsignee(const QSqlDatabase &db, const CompanyProfile &profile, const QString &shipperName,
                       const Consignee &consignee);

} // namespace velquor
