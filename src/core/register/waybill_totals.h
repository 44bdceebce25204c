#pragma once

#include "core/util/result.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace velquor::waybill_register {

/// A goods line's charge: 数量 × 售价, times 折扣 / 100 when a discount is given; empty counts as 0.
double lineAmount(const QVariant &chargeable, const QVariant &rate, const QVariant &discount);

/// A waybill's computed totals.
struct Totals
{
    double freight = 0; ///< 航空运费
    double total = 0;   ///< 总金额
    QString capitals;   ///< 大写金额
};

/// 航空运费 := `lineCharges` (the lines' 金额 summed) rounded to the cent, half to even; 总金额 :=
/// `otherCharges` (the five other charges summed) + 航空运费, rounded alike; 大写金额 := "人民币" + 总金额
/// in capitals.
Totals computeTotals(double lineCharges, double otherCharges);

/// After its lines changed: 航空运费 := the lines' 金额 summed and rounded to the cent (half to even),
/// 总金额 := the six charges, 大写金额 := "人民币" + 总金额 in capitals. Nothing when no such waybill.
Status recomputeTotals(const QSqlDatabase &db, const QString &number);

} // namespace velquor::waybill_register
