#pragma once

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

/// Writes `message` as one line to stderr and returns the failure status.
int fail(const QString &message);
/// Writes one UTF-8 line to stdout.
void print(const QString &line);

} // namespace velquor::cli
