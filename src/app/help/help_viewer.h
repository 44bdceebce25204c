#pragma once

#include <QUrl>
#include <QWidget>

class QTextBrowser;

namespace velquor::help {

/// The program's own window for the guide, for desktops without a browser: the page with its
/// pictures, back, forward, contents and close.
class HelpViewer : public QWidget
{
    Q_OBJECT
public:
    explicit HelpViewer(QWidget *parent = nullptr);

    /// Shows `url` (the guide, with a section) in the viewer, made when none is open. Over a
    /// modal window the viewer belongs to that window, so that it takes input.
    static HelpViewer *show(const QUrl &url);
    void setSource(const QUrl &url);
    QTextBrowser *browser() const { return m_browser; }

private:
    QTextBrowser *m_browser = nullptr;
    QUrl m_home;
};

} // namespace velquor::help
