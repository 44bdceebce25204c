#pragma once

#include <QByteArray>
#include <QDialog>
#include <QVariantMap>

class QButtonGroup;
class QLabel;

namespace velquor {

class Dialogs;
class FieldBinder;
class Session;

/// The company profile window (Txhdwform): the agent's names and contact data, its logo, the
/// numbering mode and the switches. Changes are held until "&S保存" or a Yes when closing, then
/// written in one statement and read back into the session, so numbering, issuing and the draft
/// follow them at once.
class CompanyProfileWindow : public QDialog
{
    Q_OBJECT
public:
    CompanyProfileWindow(Session &session, Dialogs &dialogs, QWidget *parent = nullptr);

    /// Shows the profile row as stored; changes not saved are dropped.
    void reload();
    void addLogo();
    void removeLogo();
    /// Writes the changes; false when the table refused them (they stay, to be saved again).
    bool save();
    /// True from the first change (or logo button) until it is written or dropped.
    bool isEditing() const { return m_editing; }

    void done(int result) override;

private:
    /// Puts the row in edit; `column` (the logo or the numbering mode) is written with the boxes.
    void change(const QString &column = {}, const QVariant &value = {});
    void showLogo(const QByteArray &png);
    void showMode(const QString &mode);

    Session &m_session;
    Dialogs &m_dialogs;
    QVariantMap m_changes; ///< the logo and the numbering mode, when changed
    bool m_editing = false;

    FieldBinder *m_binder = nullptr;
    QLabel *m_logo = nullptr;
    QButtonGroup *m_modes = nullptr;
};

} // namespace velquor
