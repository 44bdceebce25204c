#pragma once

#include "print/waybill_fill.h"

#include <QString>

class QWidget;

namespace velquor {

class Dialogs;
class Session;

/// "空运单记录 打印&P": fills the waybill form from the register's waybill `number` and its lines,
/// with the goods grid's `totals`, shows the preview, then makes the waybill 已打印. Nothing is
/// changed when the form cannot be prepared.
void reprintWaybill(Session &session, Dialogs &dialogs, QWidget *parent, const QString &number,
                    const print::WaybillTotals &totals);

} // namespace velquor
