/*
 * Program entry. It sets up the Qt application's resources, name, version, icon, translations,
 * fonts and look, then parses the data-folder, demo and database options. Next it installs the F1
 * help key and opens a session. It exits with 1 when no session opens and 0 when the main window
 * declines to start; otherwise it runs the event loop.
 */
#include "app/dialogs/qt_dialogs.h"
#include "app/help/guide.h"
#include "app/shell/look.h"
#include "app/shell/main_window.h"
#include "app/shell/startup.h"
#include "core/session/session.h"
#include "core/util/version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>

using namespace velquor;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Registers the resources compiled into the program; the ":/velquor/…" icon path below needs
    // them.
    Q_INIT_RESOURCE(app);
    QApplication::setApplicationName(QStringLiteral("velquor"));
    QApplication::setApplicationVersion(version::number());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/velquor/velquor.svg")));
    // Without the translations Qt's own buttons and dialogs stay English; the program still runs.
    installChineseTranslations(app);
    applyFonts(app);
    applyLook(app, false);

    QCommandLineParser parser;
    parser.setApplicationDescription(version::programTitle());
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"), QStringLiteral("数据文件夹"),
                                     QStringLiteral("DIR"));
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("首次启动时填入示例数据"));
    const QCommandLineOption database(
        QStringLiteral("database"), QStringLiteral("PostgreSQL 数据库地址（postgresql://用户@主机/数据库）"),
        QStringLiteral("URL"));
    parser.addOptions({dataDir, demo, database});
    // --help and --version are handled here: Qt prints the text and exits before any session is
    // opened.
    parser.process(app);

    // F1 in any window opens the guide at that window's section.
    help::HelpKey::install(&app);
    QtDialogs dialogs;
    auto session = openSession(parser.value(dataDir), parser.value(database), parser.isSet(demo), dialogs);
    // With no session there is nothing to show, so the program ends with status 1.
    if (!session)
        return 1;
    MainWindow window(*session, dialogs);
    // A start() that returns false ends the program with status 0, before the window is ever
    // shown.
    if (!window.start())
        return 0;
    window.showMaximized();
    return app.exec();
}
