#include "app/shell/startup.h"

#include "app/dialogs/dialogs.h"
#include "core/data/data_folder.h"
#include "core/data/network_folder.h"
#include "core/data/server_address.h"
#include "core/refdata/import_template.h"
#include "core/session/demo_data.h"
#include "core/session/session.h"
#include "print/default_templates.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace velquor {

std::unique_ptr<Session> openSession(const QString &dataDir, const QString &databaseUrl, bool demo,
                                     Dialogs &dialogs)
{
    const QString folder = data_folder::resolve(dataDir);
    const bool onServer = !database::chooseDatabase(databaseUrl, folder).isEmpty();
    bool fresh = !onServer && !QFileInfo::exists(data_folder::databasePath(folder));
    // The pages of a large file are read while the login runs; MainWindow::start awaits them.
    auto session = Session::open({folder, true, nullptr, true, databaseUrl});
    if (!session) {
        dialogs.error(nullptr, session.error());
        return nullptr;
    }
    // A server's database is new when it has no waybill and no shipper yet.
    if (onServer && demo) {
        auto unused = demo_data::isUnused(**session);
        fresh = unused && *unused;
    }
    // The warning concerns the SQLite data file; a server's data is not in the folder.
    if (!onServer)
        warnIfNetworkFolder(folder, data_folder::fileSystemType(folder), dialogs);
    // Without its template the waybill cannot print; the program still runs and says so there.
    if (Status st = print::installDefaultTemplates(folder); !st)
        dialogs.error(nullptr, st.error());
    // The import dialogs open on these; without them imports still work from any file.
    if (Status st = import_templates::install(folder); !st)
        dialogs.error(nullptr, st.error());
    if (demo && fresh)
        if (Status st = demo_data::fill(**session); !st) {
            dialogs.error(nullptr, st.error());
            return nullptr;
        }
    return std::move(*session);
}

void warnIfNetworkFolder(const QString &folder, const QByteArray &fileSystemType, Dialogs &dialogs)
{
    if (!data_folder::isNetworkFileSystem(fileSystemType))
        return;
    const QString key = QStringLiteral("warnedNetworkFolders");
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QSettings settings(QStringLiteral("velquor"), QStringLiteral("velquor"));
    QStringList warned = settings.value(key).toStringList();
    if (warned.contains(path))
        return;
    dialogs.message(nullptr, data_folder::networkFolderWarning(path, fileSystemType), QStringLiteral("提示"));
    warned.append(path);
    settings.setValue(key, warned);
}

} // namespace velquor
