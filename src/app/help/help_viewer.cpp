/*
 * Shows a local help page in its own top-level window, with contents, back, forward and close
 * buttons under a QTextBrowser. The static show() reuses one viewer held in a QPointer. When the
 * active modal window changes, show() closes that viewer and builds a new one under the modal
 * window. setSource() stores the page without its fragment as the home the contents button returns
 * to. If the file is missing, it shows a notice in the browser instead. The window deletes itself
 * on close, and the QPointer then turns null.
 */
#include "app/help/help_viewer.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace velquor::help {

// Qt::Window keeps this a separate top-level window even when show() gives it a modal widget as
// parent.
HelpViewer::HelpViewer(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Velquor空运管理软件帮助"));
    // Closing frees the viewer, so the QPointer in show() goes null and the next call builds a
    // fresh window.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 700);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    // Links whose scheme is neither file nor qrc are handed to the desktop's handler; links within
    // the guide stay in the viewer.
    m_browser->setOpenExternalLinks(true);

    auto *buttons = new QHBoxLayout;
    // Each call parents the button to the viewer and appends it to the row, so buttons appear left
    // to right in the order they are made.
    auto button = [&](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    QPushButton *contents = button("contentsButton", QStringLiteral("目录"));
    QPushButton *back = button("backButton", QStringLiteral("后退"));
    QPushButton *forward = button("forwardButton", QStringLiteral("前进"));
    buttons->addStretch(1);
    QPushButton *close = button("closeButton", QStringLiteral("关闭 Esc"));
    close->setShortcut(QKeySequence(Qt::Key_Escape));

    // History starts empty; from here on the browser's availability signals keep both buttons in
    // step.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(contents, &QPushButton::clicked, this, [this] { m_browser->setSource(m_home); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_browser, 1);
    layout->addLayout(buttons);
}

void HelpViewer::setSource(const QUrl &url)
{
    // For example, a URL ending "guide.html#backup" gives a home ending "guide.html", so contents
    // returns to the top of the page.
    m_home = url.adjusted(QUrl::RemoveFragment);
    // A URL that is not a local file yields an empty path, so it also gets the notice.
    if (!QFileInfo::exists(url.toLocalFile())) {
        // A damaged install: say where the guide should be, in the viewer itself.
        m_browser->setHtml(
            QStringLiteral("<h2>没有找到帮助文件</h2><p>帮助文件应在“%1”。请重新安装本程序。</p>")
                .arg(url.toLocalFile().toHtmlEscaped()));
        return;
    }
    m_browser->setSource(url);
    if (url.hasFragment())
        m_browser->scrollToAnchor(url.fragment());
}

HelpViewer *HelpViewer::show(const QUrl &url)
{
    // The QPointer clears itself when the viewer is deleted on close, so a closed viewer is never
    // reused.
    static QPointer<HelpViewer> viewer;
    // This is null when no modal window is open, and the viewer is then parentless.
    QWidget *owner = QApplication::activeModalWidget();
    // A viewer under another owner would sit behind, or be blocked by, the current modal window.
    // close() with WA_DeleteOnClose only schedules deletion, so the pointer is cleared by hand to
    // force a new viewer now.
    if (viewer && viewer->parentWidget() != owner) {
        viewer->close();
        viewer = nullptr;
    }
    if (!viewer)
        viewer = new HelpViewer(owner);
    viewer->setSource(url);
    // The static show(url) hides the inherited show(), so the base version must be named
    // explicitly.
    viewer->QWidget::show();
    // These bring an already-open viewer to the front with focus.
    viewer->raise();
    viewer->activateWindow();
    return viewer;
}

} // namespace velquor::help
