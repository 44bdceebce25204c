#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace velquor::help {

/// A section of the user guide and the windows it describes: a window's objectName, or the C++
/// class name of a page inside a window (pages share object names like "TabSheet1").
struct Section
{
    QString window;
    QString anchor;
};

/// Every window and page with its section, in the guide's order.
const QList<Section> &sections();

/// The section of `widget`: that of the nearest window or page it lies in, the guide's start
/// (an empty anchor) when none has one.
QString anchorFor(const QWidget *widget);

/// The guide's file name, "Velquor空运管理软件帮助.html".
QString guideFileName();
/// The guide beside the program (help/ in the build tree) or in the installed data folder
/// (../share/velquor/help/); the first of the two when neither exists.
QString guidePath();

/// Opens the guide at `anchor`: in the desktop's browser when it has one, else in a viewer
/// window of the program's own.
using Opener = std::function<void(const QString &anchor)>;
void openInDesktopOrViewer(const QString &anchor);

/// F1 in any window of the application opens the guide at that window's section through the
/// opener (openInDesktopOrViewer unless one is given).
class HelpKey : public QObject
{
    Q_OBJECT
public:
    /// Installs the key on `app`; it lives as long as the application.
    static HelpKey *install(QObject *app, Opener opener = {});
    /// Opens the guide at `anchor` with the installed key's opener, or the desktop's.
    static void open(const QString &anchor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    HelpKey(QObject *parent, Opener opener);
    Opener m_opener;
};

} // namespace velquor::help
