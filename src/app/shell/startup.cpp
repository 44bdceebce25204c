#include "shell/startup.h"

#include "data/data_folder.h"
#include "data/demo_data.h"
#include "data/session.h"
#include "print/default_templates.h"
#include "shell/dialogs.h"

#include <QFileInfo>

namespace velquor {

std::unique_ptr<Session> openSession(const QString &dataDir, bool demo, Dialogs &dialogs)
{
    const QString folder = data_folder::resolve(dataDir);
    const bool fresh = !QFileInfo::exists(data_folder::databasePath(folder));
    // The pages of a large file are read while the login runs; MainWindow::start awaits them.
    auto session = Session::open({folder, true, nullptr, true});
    if (!session) {
        dialogs.error(nullptr, session.error());
        return nullptr;
    }
    // Without its template the waybill cannot print; the program still runs and says so there.
    if (Status st = print::installDefaultTemplates(folder); !st)
        dialogs.error(nullptr, st.error());
    if (demo && fresh)
        if (Status st = demo_data::fill(**session); !st) {
            dialogs.error(nullptr, st.error());
            return nullptr;
        }
    return std::move(*session);
}

} // namespace velquor
