#pragma once

#include "print/print_job.h"
#include "print/waybill_fill.h"
#include "core/util/result.h"

#include <QList>
#include <QVariantMap>

namespace velquor::print {

/// One waybill to print, from the draft or from the register.
struct WaybillPrintSource
{
    QString number;
    QVariantMap header;       ///< a cust or shd row
    QList<QVariantMap> lines; ///< ordered by id
    WaybillTotals totals;     ///< the goods grid's footer
    DateStyle dates = DateStyle::Plain;
};

/// The waybill as one print job: the data folder's template filled for the pre-printed form
/// ("套打", the default), or our own form drawn under the same values ("完整运单"). Fails, with
/// nothing printed, as waybill_template::prepare does.
Result<PrintJob> waybillPrintJob(const QString &dataDir, const WaybillPrintSource &source);

} // namespace velquor::print
