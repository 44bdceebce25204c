#pragma once

#include <QDialog>

class QCheckBox;

namespace velquor {

class Dialogs;
class Session;

/// The start-up notice (TtsForm): what the program does, and "下次不再提示" for the logged-in user.
class NoticeDialog : public QDialog
{
    Q_OBJECT
public:
    NoticeDialog(Session &session, Dialogs &dialogs, QWidget *parent = nullptr);
    /// "&T确定": saves the user's choice and closes.
    void confirm();
    void setDoNotShowAgain(bool on);

private:
    Session &m_session;
    Dialogs &m_dialogs;
    QCheckBox *m_noMore = nullptr;
};

/// The about box (TAboutForm).
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);
};

} // namespace velquor
