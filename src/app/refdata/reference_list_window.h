#pragma once

#include <QDialog>

class QProgressBar;
class QPushButton;

namespace velquor {

class Dialogs;
class EditingGrid;
class ReferenceList;
class Session;
struct ImportTarget;

/// The window of one reference list (TsfzForm, TmdzForm, TddzForm, ThbForm, TshrForm): a grid that
/// edits the table in place, add, save, delete, spreadsheet import and close.
class ReferenceListWindow : public QDialog
{
    Q_OBJECT
public:
    /// The five windows: object name, caption and table.
    struct Kind
    {
        QString objectName;
        QString caption;
        QString table;
    };
    static const QList<Kind> &kinds();

    /// `table` is one of sfz, mdz, ddz, kyhb, shr.
    ReferenceListWindow(Session &session, Dialogs &dialogs, const QString &table, QWidget *parent = nullptr);
    ~ReferenceListWindow() override;

    ReferenceList &list() { return *m_list; }

    void addRow();
    /// Writes the row being edited and every other pending change; false when the table refused one.
    bool saveAll();
    void deleteRow();
    void importSpreadsheet();
    /// Re-reads the list from the table.
    void reload();

    void done(int result) override;

private:
    void onCurrentRowChanged(int current, int previous);

    Session &m_session;
    Dialogs &m_dialogs;
    ReferenceList *m_list = nullptr;
    const ImportTarget *m_target = nullptr;
    EditingGrid *m_grid = nullptr;
    QProgressBar *m_progress = nullptr;
    bool m_quiet = false; ///< the rows are being replaced or removed: no row is written meanwhile
};

} // namespace velquor
