#include "cli/commands.h"

#include "cli/command.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <cstdio>

namespace velquor::cli {

namespace {

void printUsage()
{
    QTextStream err(stderr);
    err << "usage: velquor-cli COMMAND [--data-dir DIR] [options]\n\ncommands:\n";
    for (const Command &c : commands())
        err << "  " << c.usage << "\n      " << c.description << "\n";
}

} // namespace

int run(const QStringList &arguments)
{
    if (arguments.size() < 2 || arguments[1] == QLatin1String("--help") ||
        arguments[1] == QLatin1String("-h")) {
        printUsage();
        return arguments.size() < 2 ? 2 : 0;
    }
    const QString name = arguments[1];
    for (const Command &c : commands()) {
        if (c.name != name)
            continue;
        QCommandLineParser parser;
        parser.addOption({QStringLiteral("data-dir"), QStringLiteral("data folder"), QStringLiteral("DIR")});
        for (const QCommandLineOption &o : c.options)
            parser.addOption(o);
        QStringList args = arguments;
        args.removeAt(1);
        if (!parser.parse(args))
            return fail(parser.errorText());
        return c.run(parser, parser.value(QStringLiteral("data-dir")));
    }
    return fail(QStringLiteral("unknown command: %1").arg(name));
}

int fail(const QString &message)
{
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    return 1;
}

void print(const QString &line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
}

} // namespace velquor::cli
