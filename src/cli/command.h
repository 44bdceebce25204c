#pragma once

#include "core/context/context.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>

#include <functional>

namespace velquor::cli {

/// One command of velquor-cli: its options and what it does with them and the data folder.
struct Command
{
    QString name;
    QString usage;
    QString description;
    QList<QCommandLineOption> options;
    std::function<int(const QCommandLineParser &parser, const QString &dataDir)> run;
};

/// Every command, in the order the usage lists them.
QList<Command> commands();

/// The session options of a command: the data folder `dataDir`, and the database of its
/// --database option (which every command takes).
Context::Options sessionOptions(const QCommandLineParser &parser, const QString &dataDir, bool create);

/// Writes `message` as one line to stderr and returns the failure status.
int fail(const QString &message);
/// Writes one UTF-8 line to stdout.
void print(const QString &line);

} // namespace velquor::cli
