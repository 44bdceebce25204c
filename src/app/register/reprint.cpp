/*
 * Reprints an issued waybill: it loads the waybill by number, builds the print job from its
 * header, its lines, the given totals and its AWB number, shows the preview, then marks the
 * waybill printed and refreshes the session's register list. A load or job error stops before
 * anything changes. A refused mark is silent and still refreshes; only a failure stops.
 */
#include "app/register/reprint.h"

#include "app/dialogs/dialogs.h"
#include "core/register/register_list.h"
#include "core/register/waybill_status.h"
#include "core/session/session.h"
#include "core/waybills/issued_waybill.h"
#include "print/waybill_print.h"

namespace velquor {

void reprintWaybill(Session &session, Dialogs &dialogs, QWidget *parent, const QString &number,
                    const print::WaybillTotals &totals)
{
    if (number.isEmpty())
        return;
    const auto waybill = IssuedWaybill::load(session.db(), number);
    if (!waybill) {
        dialogs.error(parent, waybill.error());
        return;
    }
    const auto job =
        print::waybillPrintJob(session.dataDir(), {number, waybill->header, waybill->lines, totals,
                                                   print::DateStyle::Plain, waybill->awbNumber});
    if (!job) {
        dialogs.error(parent, job.error());
        return;
    }
    dialogs.previewPrint(parent, *job);
    const Outcome marked = waybill_register::markPrinted(session.db(), number);
    if (marked.kind == Outcome::Kind::Failed) {
        dialogs.error(parent, marked.message);
        return;
    }
    if (Status st = session.registerList().refresh(); !st)
        dialogs.error(parent, st.error());
}

} // namespace velquor
