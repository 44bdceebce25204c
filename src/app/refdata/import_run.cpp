/*
 * Runs one spreadsheet import for a reference table. The file chooser opens in the import-format
 * folder under the session's data directory. The caller's progress bar is reset, shown while
 * importSpreadsheet reports progress, then hidden and reset again. The result appears in a single
 * message box.
 */
#include "app/refdata/import_run.h"

#include "app/dialogs/dialogs.h"
#include "core/refdata/import_template.h"
#include "core/refdata/spreadsheet_import.h"
#include "core/session/session.h"

#include <QProgressBar>

#include <algorithm>

namespace velquor {

bool RunImport(QWidget *parent, Dialogs &dialogs, Session &session, const ImportTarget &target,
               QProgressBar *progress)
{
    const QString path = dialogs.openFile(parent, QStringLiteral("打开"),
                                          import_templates::folder(session.dataDir()), QString());
    if (path.isEmpty())
        return false;
    progress->setValue(0);
    progress->show();
    const auto outcome = importSpreadsheet(session.db(), target, path, [progress](qint64 done, qint64 total) {
        // The maximum is kept at least 1, because a 0..0 range makes QProgressBar show a busy
        // indicator instead of a value.
        progress->setMaximum(int(std::max<qint64>(total, 1)));
        progress->setValue(int(done));
        return true;
    });
    // Hidden and zeroed again, so the next run starts from an empty bar.
    progress->hide();
    progress->setValue(0);
    if (outcome)
        dialogs.message(parent, QStringLiteral("导入操作成功！"), QStringLiteral("操作提示"),
                        Dialogs::Icon::Information);
    else
        dialogs.message(parent, outcome.error(), QStringLiteral("错误提示"), Dialogs::Icon::Error);
    // True whenever a file was chosen, whether or not the import itself succeeded.
    return true;
}

} // namespace velquor
