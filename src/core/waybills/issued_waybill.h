#pragma once

#include "core/util/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QVariantMap>

namespace velquor {

/// An issued waybill as the register holds it: its shd row and its shdsp lines by id.
struct IssuedWaybill
{
    QVariantMap header;
    QList<QVariantMap> lines; ///< each with its sizes described under dimensions::describedKey
    QString awbNumber;        ///< the carrier's air waybill number; empty when it has none

    /// Loads the waybill numbered `number`; a number not in the register is a failure.
    static Result<IssuedWaybill> load(const QSqlDatabase &db, const QString &number);
};

} // namespace velquor
