#pragma once

#include "core/util/result.h"

#include <QSqlDatabase>
#include <QStringList>

/// The lists behind the drafting page's pick-list buttons.
namespace velquor::pick_lists {

struct Destination
{
    QString name; ///< 目的站
    QString code; ///< 三字码
};

struct Consignee
{
    QString name;     ///< 收货人
    QString address;  ///< 地址
    QString postcode; ///< 邮编
    QString phone;    ///< 电话号码
};

Result<QStringList> origins(const QSqlDatabase &db); ///< 始发站 of sfz
Result<QList<Destination>> destinations(const QSqlDatabase &db);
Result<QStringList> arrivals(const QSqlDatabase &db); ///< 到达站 of ddz
Result<QStringList> carriers(const QSqlDatabase &db); ///< 承运人 of cyr
Result<QStringList> flights(const QSqlDatabase &db);  ///< 航班 of kyhb
/// The consignees kept for `shipper` (shr.托运人).
Result<QList<Consignee>> consignees(const QSqlDatabase &db, const QString &shipper);
Result<QStringList> paymentMethods(const QSqlDatabase &db); ///< earlier 收款方式 of shd
Result<QStringList> placesOfIssue(const QSqlDatabase &db);  ///< earlier 填开地点 of shd
/// Goods names of the catalogue: all, or only those kept for `shipper` when `perShipper`.
Result<QStringList> goodsNames(const QSqlDatabase &db, bool perShipper, const QString &shipper);

} // namespace velquor::pick_lists
