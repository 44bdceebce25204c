/*
 * Maps the program's windows to sections of the HTML user guide and opens the guide at a section.
 * anchorFor walks from a widget up through its parents and matches each one's objectName, or its
 * class name without the namespace, against the sections() table. HelpKey is installed as an event
 * filter on the application; it turns a plain F1 into that lookup and passes the anchor to its
 * opener. openInDesktopOrViewer uses the desktop browser only when the guide file exists and a
 * browser is found, going through a forwarding page so the section is kept; otherwise it falls
 * back to HelpViewer.
 */
#include "app/help/guide.h"

#include "app/help/help_viewer.h"
#include "core/util/safe_file.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMetaObject>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

namespace velquor::help {
namespace {

/// Whether the desktop has a program for HTML pages. xdg-open answers only after it started its
/// helper, so it cannot tell a missing browser from a started one.
bool desktopHasBrowser()
{
    // A BROWSER variable with any value counts as a browser, with no further check.
    if (!qEnvironmentVariableIsEmpty("BROWSER"))
        return true;
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    // Without xdg-mime there is no way to ask, so no browser is assumed and the viewer is used.
    if (xdgMime.isEmpty())
        return false;
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")});
    // A query still running after 5 seconds counts as no browser. Any non-blank answer counts as
    // one.
    if (!query.waitForFinished(5000))
        return false;
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

/// xdg-open drops the "#section" of a file address, so the browser gets a small page that
/// forwards to the section instead.
QUrl forwardingPage(const QUrl &target)
{
    // A URL without a fragment is returned unchanged, and no page is written.
    if (!target.hasFragment())
        return target;
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // When the cache folder is missing or the page cannot be written, the plain URL is returned,
    // so the browser opens the guide at its start.
    if (dir.isEmpty() || !QDir().mkpath(dir))
        return target;
    // The address is HTML-escaped because it is placed in both the refresh attribute and the link.
    const QString address = target.toString(QUrl::FullyEncoded).toHtmlEscaped();
    const QString page = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                        "<meta http-equiv=\"refresh\" content=\"0; url=%1\"></head>"
                                        "<body><a href=\"%1\">Velquor空运管理软件帮助</a></body></html>")
                             .arg(address);
    // Named after the fragment, so each section has a single page that is rewritten every time:
    // anchor "goods" gives 帮助-goods.html in the cache folder.
    const QString path = QDir(dir).filePath(QStringLiteral("帮助-%1.html").arg(target.fragment()));
    if (!safe_file::write(path, page.toUtf8()))
        return target;
    return QUrl::fromLocalFile(path);
}

} // namespace

const QList<Section> &sections()
{
    // Within one widget the first matching entry wins. Because anchorFor starts at the widget
    // itself, the nearest window or page with an entry decides.
    static const QList<Section> all = {
        {QStringLiteral("TloginForm"), QStringLiteral("login")},
        {QStringLiteral("TtsForm"), QStringLiteral("notice")},
        {QStringLiteral("TForm1"), QStringLiteral("main")},
        {QStringLiteral("ShipperPanel"), QStringLiteral("shippers")},
        {QStringLiteral("DraftingPage"), QStringLiteral("draft")},
        {QStringLiteral("PrintPreviewDialog"), QStringLiteral("preview")},
        {QStringLiteral("WaybillDesigner"), QStringLiteral("designer")},
        {QStringLiteral("CalibrationDialog"), QStringLiteral("calibration")},
        {QStringLiteral("SizeDialog"), QStringLiteral("sizes")},
        {QStringLiteral("RegisterPage"), QStringLiteral("register")},
        {QStringLiteral("TShdxgForm"), QStringLiteral("waybill-edit")},
        {QStringLiteral("Ttj_Form"), QStringLiteral("statistics")},
        {QStringLiteral("TszdylmForm"), QStringLiteral("print-columns")},
        {QStringLiteral("TsfzForm"), QStringLiteral("list-sfz")},
        {QStringLiteral("TmdzForm"), QStringLiteral("list-mdz")},
        {QStringLiteral("TddzForm"), QStringLiteral("list-ddz")},
        {QStringLiteral("ThbForm"), QStringLiteral("list-kyhb")},
        {QStringLiteral("TshrForm"), QStringLiteral("list-shr")},
        {QStringLiteral("Txhdwform"), QStringLiteral("company")},
        {QStringLiteral("TSpForm"), QStringLiteral("goods")},
        {QStringLiteral("TtmForm"), QStringLiteral("labels")},
        {QStringLiteral("TepassForm"), QStringLiteral("users")},
        {QStringLiteral("Tsjbk_form"), QStringLiteral("backup")},
        {QStringLiteral("Tsjhf_form"), QStringLiteral("restore")},
        {QStringLiteral("TAboutForm"), QStringLiteral("about")},
        {QStringLiteral("HelpViewer"), QStringLiteral("help")},
    };
    return all;
}

QString anchorFor(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        QString className = QString::fromLatin1(w->metaObject()->className());
        // Strips the namespace: "velquor::ShipperPanel" becomes "ShipperPanel". With no ':'
        // lastIndexOf gives -1, and the whole name is kept.
        className = className.mid(className.lastIndexOf(u':') + 1);
        for (const Section &s : sections())
            if (s.window == w->objectName() || s.window == className)
                return s.anchor;
    }
    return {};
}

QString guideFileName()
{
    return QStringLiteral("Velquor空运管理软件帮助.html");
}

QString guidePath()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString beside = programDir.filePath(QStringLiteral("help/") + guideFileName());
    const QString installed =
        QDir::cleanPath(programDir.filePath(QStringLiteral("../share/velquor/help/") + guideFileName()));
    // The installed copy is used only when the copy beside the program is missing and the
    // installed one exists.
    if (!QFileInfo::exists(beside) && QFileInfo::exists(installed))
        return installed;
    return beside;
}

void openInDesktopOrViewer(const QString &anchor)
{
    QUrl url = QUrl::fromLocalFile(guidePath());
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    // A missing guide file, no browser, or a failed openUrl all lead to the program's own viewer.
    if (QFileInfo::exists(guidePath()) && desktopHasBrowser() &&
        QDesktopServices::openUrl(forwardingPage(url)))
        return;
    HelpViewer::show(url);
}

HelpKey::HelpKey(QObject *parent, Opener opener) : QObject(parent), m_opener(std::move(opener)) {}

HelpKey *HelpKey::install(QObject *app, Opener opener)
{
    // An empty opener is replaced with openInDesktopOrViewer.
    auto *key = new HelpKey(app, opener ? std::move(opener) : Opener(openInDesktopOrViewer));
    key->setObjectName(QStringLiteral("helpKey"));
    // A filter on the application object sees key presses for every object in it.
    app->installEventFilter(key);
    return key;
}

void HelpKey::open(const QString &anchor)
{
    // Only a key that is a direct child of the application instance is found; with none, the
    // desktop-or-viewer opener is used.
    if (auto *key = QCoreApplication::instance()->findChild<HelpKey *>(QString(), Qt::FindDirectChildrenOnly))
        key->m_opener(anchor);
    else
        openInDesktopOrViewer(anchor);
}

bool HelpKey::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // F1 with any modifier, or F1 sent to an object that is not a widget, passes through. A plain
    // F1 on a widget is consumed, so the widget never receives it.
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || !watched->isWidgetType())
        return false;
    m_opener(anchorFor(static_cast<QWidget *>(watched)));
    return true;
}

} // namespace velquor::help
