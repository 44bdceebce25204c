/*
 * Defines the number command: with no positional arguments it opens a session without setting
 * onlyReads, asks the waybill numbering for the refreshed next number and prints it.
 */
#include "cli/number_command.h"

#include "core/session/session.h"
#include "core/waybills/numbering.h"

namespace velquor::cli {

Command numberCommand()
{
    Command c;
    c.name = QStringLiteral("number");
    c.usage = QStringLiteral("number");
    c.description = QStringLiteral("print the next waybill number");
    c.run = [](const QCommandLineParser &parser, const QString &dir) {
        // Any positional argument is a usage error; every later failure becomes the command's
        // message.
        if (!parser.positionalArguments().isEmpty())
            return fail(QStringLiteral("usage: velquor-cli number [--data-dir DIR]"));
        auto session = Session::open(sessionOptions(parser, dir, false));
        if (!session)
            return fail(session.error());
        auto number = RefreshWaybillNumber(**session);
        if (!number)
            return fail(number.error());
        print(*number);
        return 0;
    };
    return c;
}

} // namespace velquor::cli
