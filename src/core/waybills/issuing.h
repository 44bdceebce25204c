#pragma once

#include "core/util/outcome.h"
#include "core/util/result.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

namespace velquor {

class Context;

/// The drafting page as it stands when an issuing command runs: the texts of the header and charge
/// boxes keyed by the cust column they are bound to (unsaved typing included), the two check
/// boxes, the print-date text and the shipper name. A column missing from `boxes` counts as an
/// empty box.
struct DraftSnapshot
{
    QString shipperName;           ///< custname
    QHash<QString, QString> boxes; ///< cust column -> box text
    bool prepaid = false;          ///< yf (预付)
    bool collect = false;          ///< df (到付)
    QString printDate;             ///< kpdate: 年月日 form, short date or ISO
    /// The shipper's cust row, whose carrier air waybill number (boxes[awb_number::column]) is
    /// cleared once the waybill carries it: the next waybill travels under another. 0: none.
    qint64 psid = 0;
};

enum class IssueKind
{
    Printed, ///< the form was printed first: status 已打印
    Later,   ///< 以后打印: status 未打印
};

/// What the print step needs before the waybill is written. The outcome is Refused for an empty
/// draft (a "信息" box), Failed for everything else that stops the issue, in the register's terms.
struct IssuePreparation
{
    Outcome outcome;
    QString number;           ///< the number the waybill takes if nothing changes meanwhile
    QList<QVariantMap> lines; ///< the shipper's draft lines, by id, with their sizes described
    QString awbNumber;        ///< the carrier's air waybill number, written with the dash

    bool ok() const { return outcome.isDone(); }
    const QString &error() const { return outcome.message; }
};

/// What issuing did; the outcome is Refused or Failed as for IssuePreparation.
struct IssueOutcome
{
    Outcome outcome;
    QString number;                  ///< the number the waybill was issued under
    Result<QString> next{QString()}; ///< the next number to show, or why the refresh failed

    bool ok() const { return outcome.isDone(); }
    const QString &error() const { return outcome.message; }
};

/// The number an issue takes now, from the number shown and the djno counter: when the shown
/// number belongs to the counter's prefix its sequence is replaced by the counter's; a number
/// already in the register is passed over for the next free one.
Result<QString> ResolveIssueNumber(const Context &context, const QString &shownNumber);

/// First half of an issuing command, before anything is printed: resolves the number, loads the
/// draft lines (refusing an empty draft) and checks that the header converts. Writes nothing.
IssuePreparation prepareIssue(const Context &context, const DraftSnapshot &draft, const QString &shownNumber);

/// Writes the waybill in one transaction: consignee append, shd header, the lines with 数量 > 0
/// into shdsp under the number with their sizes, the carrier's air waybill number, the counter
/// moved past the number used, draft clean-up. Any
/// failure leaves the data file as it was. Then refreshes the number to show next.
IssueOutcome IssueWaybill(const Context &context, const DraftSnapshot &draft, const QString &shownNumber,
                          IssueKind kind);

/// A snapshot of the saved draft of `shipperName` (its cust row), without a print date.
Result<DraftSnapshot> snapshotFromSavedDraft(const QSqlDatabase &db, const QString &shipperName);

} // namespace velquor
