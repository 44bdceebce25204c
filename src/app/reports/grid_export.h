#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractItemModel;
class QWidget;

namespace velquor {

class Dialogs;

/// Hands a grid to the desktop's spreadsheet application: the rows go into a new workbook under
/// the data folder's export folder, which then opens with the application the desktop has for
/// .xlsx files. When none opens it, the user is told and may keep the workbook elsewhere.
class GridExport
{
public:
    /// Opens a file with the desktop's application for it; false when none could.
    using Opener = std::function<bool(const QString &path)>;

    explicit GridExport(Dialogs &dialogs, Opener opener = openWithDesktop);

    /// The desktop's way: only when an application is registered for the file's type, since
    /// the desktop launcher reports success before it looks for one.
    static bool openWithDesktop(const QString &path);

    void setOpener(Opener opener) { m_opener = std::move(opener); }
    /// Above this many rows the export shows its progress with a Cancel button.
    void setProgressThreshold(int rows) { m_progressThreshold = rows; }

    /// Writes `columns` of `model` (in the grid's order, with their `titles`) under `title` and
    /// opens the workbook. Returns the workbook's path; empty when nothing was written (an error,
    /// already shown, or the user cancelled).
    QString run(QWidget *parent, const QString &title, QAbstractItemModel &model, const QList<int> &columns,
                const QStringList &titles, const QString &dataDir, const QDateTime &now);

private:
    void offerToKeep(QWidget *parent, const QString &path);

    Dialogs &m_dialogs;
    Opener m_opener;
    int m_progressThreshold = 3000;
};

} // namespace velquor
