/*
 * Defines issue. It builds a waybill snapshot from the shipper's saved draft, sets its print date,
 * gets the number to show from RefreshWaybillNumber(), and issues the snapshot with that number as
 * IssueKind::Later. It then prints the number the outcome reports. A failure at any step ends the
 * command with its message.
 */
#include "cli/issue_command.h"

#include "core/session/session.h"
#include "core/waybills/issuing.h"
#include "core/waybills/numbering.h"

namespace velquor::cli {

Command issueCommand()
{
    Command c;
    c.name = QStringLiteral("issue");
    c.usage = QStringLiteral("issue SHIPPER [--print-date DATE]");
    c.description =
        QStringLiteral("issue the saved draft of SHIPPER as not printed (print date: DATE, else today)");
    c.options = {
        {QStringLiteral("print-date"), QStringLiteral("print date of the waybill"), QStringLiteral("DATE")}};
    c.run = [](const QCommandLineParser &parser, const QString &dir) {
        const QStringList args = parser.positionalArguments();
        if (args.size() != 1)
            return fail(
                QStringLiteral("usage: velquor-cli issue SHIPPER [--print-date DATE] [--data-dir DIR]"));
        auto session = Session::open(sessionOptions(parser, dir, false));
        if (!session)
            return fail(session.error());
        const Session &s = **session;
        auto draft = snapshotFromSavedDraft(s.db(), args[0]);
        if (!draft)
            return fail(draft.error());
        // --print-date is taken exactly as typed. Without it, today's date is formatted by
        // ShowPrintDate().
        draft->printDate = parser.isSet(QStringLiteral("print-date"))
                               ? parser.value(QStringLiteral("print-date"))
                               : ShowPrintDate(s.today());
        auto shown = RefreshWaybillNumber(s);
        if (!shown)
            return fail(shown.error());
        const IssueOutcome issued = IssueWaybill(s, *draft, *shown, IssueKind::Later);
        if (!issued.ok())
            return fail(issued.error());
        // The printed number comes from the issue outcome, not from the shown number passed in.
        print(issued.number);
        return 0;
    };
    return c;
}

} // namespace velquor::cli
