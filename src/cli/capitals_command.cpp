/*
 * Defines the capitals command, which parses its one argument as a number and prints it in Chinese
 * financial capitals. It needs no data and ignores the folder passed in.
 */
#include "cli/capitals_command.h"

#include "core/drafting/amount_in_capitals.h"
#include "core/util/text.h"

namespace velquor::cli {

Command capitalsCommand()
{
    Command c;
    c.name = QStringLiteral("capitals");
    c.usage = QStringLiteral("capitals AMOUNT");
    c.description = QStringLiteral("print AMOUNT in Chinese financial capitals");
    c.run = [](const QCommandLineParser &parser, const QString &) {
        const QStringList args = parser.positionalArguments();
        if (args.size() != 1)
            return fail(QStringLiteral("usage: velquor-cli capitals AMOUNT"));
        const auto amount = text::parseNumber(args[0]);
        // Text that does not parse fails with the shared not-a-number message.
        if (!amount)
            return fail(text::notANumberMessage(args[0]));
        print(AmountInCapitals(*amount));
        return 0;
    };
    return c;
}

} // namespace velquor::cli
