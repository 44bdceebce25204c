#pragma once

#include "core/util/result.h"
#include "print/print_job.h"
#include "print/waybill_fill.h"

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
    QString awbNumber{}; ///< the carrier's air waybill number: printed on our own form only
};

/// The lines of one continuation page, and its place among the pages.
struct ContinuationPage
{
    int firstLine = 0; ///< index into the waybill's lines
    int endLine = 0;
    int page = 0;  ///< from 2: the form is page 1
    int pages = 0; ///< the form and every continuation page
};

/// How the lines beyond the form's rows fill continuation pages of `paper` mm.
QList<ContinuationPage> continuationPages(int lineCount, const QSizeF &paper);

/// The waybill as one print job: the data folder's template filled for the pre-printed form
/// ("套打", the default), or our own form drawn under the same values ("完整运单"); lines beyond
/// the form's rows go on continuation pages ("货物清单续页"), and the form's last goods row says
/// "见续页". Fails, with nothing printed, as waybill_template::prepare does.
Result<PrintJob> waybillPrintJob(const QString &dataDir, const WaybillPrintSource &source);

} // namespace velquor::print
