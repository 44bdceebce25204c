#include "cli/commands.h"

#include <QGuiApplication>

namespace {

QtMessageHandler qtDefault = nullptr;

/// Keeps stderr for the command's own one-line messages: Qt's notes about the environment
/// (a missing runtime folder, font fallbacks) are dropped, its critical errors still shown.
void onlyCritical(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        qtDefault(type, context, message);
}

} // namespace

int main(int argc, char *argv[])
{
    qtDefault = qInstallMessageHandler(onlyCritical);
    // Printing to PDF needs fonts, hence a GUI application; it never shows a window, so it needs
    // no display either.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velquor"));
    return velquor::cli::run(QCoreApplication::arguments());
}
