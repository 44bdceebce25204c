/*
 * Writes chosen model columns into a new .xlsx workbook in the export folder and opens it. run
 * takes a fresh path, writes the workbook (with a cancellable progress dialog for large models),
 * then hands the path to the opener. When the opener reports failure, the user is told and offered
 * a copy of the workbook at a place they choose. The default opener asks xdg-mime for a registered
 * default before calling QDesktopServices.
 */
#include "app/reports/grid_export.h"

#include "app/dialogs/dialogs.h"
#include "core/reports/spreadsheet_export.h"
#include "core/util/safe_file.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

namespace velquor {
namespace {

const QString xlsxType = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");

/// Whether the desktop has an application for .xlsx files. xdg-open answers only after it has
/// started its helper, so it cannot tell a missing application from a started one.
bool desktopHasSpreadsheetApp()
{
    // When xdg-mime is absent or gives no answer within 5 seconds, the answer is taken as yes.
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return true; // nothing to ask: let the desktop try
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), xlsxType});
    if (!query.waitForFinished(5000))
        return true;
    // An empty reply means no default application is registered for the type.
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

GridExport::GridExport(Dialogs &dialogs, Opener opener) : m_dialogs(dialogs), m_opener(std::move(opener)) {}

bool GridExport::openWithDesktop(const QString &path)
{
    // openUrl is not tried when no application is registered.
    return desktopHasSpreadsheetApp() && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString GridExport::run(QWidget *parent, const QString &title, QAbstractItemModel &model,
                        const QList<int> &columns, const QStringList &titles, const QString &dataDir,
                        const QDateTime &now)
{
    auto path = freshExportPath(dataDir, title, now);
    if (!path) {
        m_dialogs.error(parent, path.error());
        return {};
    }

    std::unique_ptr<QProgressDialog> progress;
    Progress report;
    // Progress is shown only above the threshold (3000 rows unless set); smaller exports pass an
    // empty callback.
    if (model.rowCount() > m_progressThreshold) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("正在导出%1 ……").arg(title),
                                                     QStringLiteral("取消"), 0, model.rowCount(), parent);
        progress->setObjectName(QStringLiteral("exportProgress"));
        progress->setWindowTitle(QStringLiteral("导出Excel"));
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
        // With auto-reset off, reaching the maximum does not reset the dialog, so its state holds
        // until the write returns.
        progress->setAutoReset(false);
        progress->setValue(0);
        // Runs on this thread: processEvents lets the Cancel button be clicked, and returning
        // false asks the writer to stop.
        report = [&progress](qint64 done, qint64 total) {
            // The maximum follows the writer's own total, which may differ from the model's row
            // count.
            progress->setMaximum(int(total));
            progress->setValue(int(done));
            QCoreApplication::processEvents();
            return !progress->wasCanceled();
        };
    }
    const Status written = ExportGridToSpreadsheet(title, model, columns, titles, *path, report);
    // Read before the dialog is destroyed. A cancelled export returns empty without an error
    // message.
    const bool cancelled = progress && progress->wasCanceled();
    progress.reset();
    if (cancelled)
        return {};
    if (!written) {
        m_dialogs.error(parent, written.error());
        return {};
    }
    // The path is returned even when no application opened it.
    if (!m_opener(*path)) {
        m_dialogs.message(parent, QStringLiteral("没有安装Excel!\r请先安装!"), QStringLiteral("信息"),
                          Dialogs::Icon::Information);
        offerToKeep(parent, *path);
    }
    return *path;
}

void GridExport::offerToKeep(QWidget *parent, const QString &path)
{
    const QString home = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString target = m_dialogs.saveFile(parent, QStringLiteral("保存工作簿"),
                                        QDir(home).filePath(QFileInfo(path).fileName()),
                                        QStringLiteral("Excel 工作簿 (*.xlsx)"));
    if (target.isEmpty())
        return;
    // "report" becomes "report.xlsx"; the check ignores case, so "A.XLSX" is kept as typed.
    if (!target.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        target += QStringLiteral(".xlsx");
    // Choosing the workbook itself leaves nothing to copy.
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(path).absoluteFilePath())
        return;
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        m_dialogs.error(
            parent,
            QStringLiteral("不能读取文件“%1”：%2").arg(QDir::toNativeSeparators(path), source.errorString()));
        return;
    }
    // The whole workbook is read into memory and written to the target; a failure is shown.
    if (Status st = safe_file::write(target, source.readAll()); !st)
        m_dialogs.error(parent, st.error());
}

} // namespace velquor
