/*
 * Dispatches velquor-cli. The second argument names the command, which is looked up in commands().
 * A parser is built with the shared --data-dir and --database options plus the command's own, the
 * name is dropped from the arguments, and the command runs with the parsed options and the raw
 * --data-dir value. fail() and print() each write one UTF-8 line.
 */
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
    err << "usage: velquor-cli COMMAND [--data-dir DIR] [--database URL] [options]\n\ncommands:\n";
    for (const Command &c : commands())
        err << "  " << c.usage << "\n      " << c.description << "\n";
}

} // namespace

int run(const QStringList &arguments)
{
    if (arguments.size() < 2 || arguments[1] == QLatin1String("--help") ||
        arguments[1] == QLatin1String("-h")) {
        printUsage();
        // No command at all exits with 2, while an explicit help request exits with 0.
        return arguments.size() < 2 ? 2 : 0;
    }
    const QString name = arguments[1];
    for (const Command &c : commands()) {
        if (c.name != name)
            continue;
        QCommandLineParser parser;
        parser.addOption({QStringLiteral("data-dir"), QStringLiteral("data folder"), QStringLiteral("DIR")});
        parser.addOption(
            {QStringLiteral("database"), QStringLiteral("PostgreSQL database URL"), QStringLiteral("URL")});
        for (const QCommandLineOption &o : c.options)
            parser.addOption(o);
        QStringList args = arguments;
        // Removing the name leaves the parser only the program and its options. Any positional
        // argument left is the command's own.
        args.removeAt(1);
        if (!parser.parse(args))
            return fail(parser.errorText());
        // An unset --data-dir is passed on to the command as an empty string.
        return c.run(parser, parser.value(QStringLiteral("data-dir")));
    }
    return fail(QStringLiteral("unknown command: %1").arg(name));
}

Context::Options sessionOptions(const QCommandLineParser &parser, const QString &dataDir, bool create)
{
    Context::Options options;
    options.dataDir = dataDir;
    options.create = create;
    // Empty when --database is not given.
    options.database = parser.value(QStringLiteral("database"));
    return options;
}

int fail(const QString &message)
{
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    // Every failure exits with 1.
    return 1;
}

void print(const QString &line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
}

} // namespace velquor::cli
