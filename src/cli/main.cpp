#include "cli/commands.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Printing to PDF needs fonts, hence a GUI application; it never shows a window, so it needs
    // no display either.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velquor"));
    return velquor::cli::run(QCoreApplication::arguments());
}
