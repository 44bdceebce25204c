#pragma once

#include <QTableView>

namespace velquor {

/// A grid whose cell still being typed into can be handed to the model (or dropped) before a row
/// is written, so that a save or a row change never loses the last keystrokes.
class EditingGrid : public QTableView
{
public:
    using QTableView::QTableView;

    /// Commits (or with `keep` false, drops) what an open cell editor holds, and closes it.
    void finishEditing(bool keep = true)
    {
        if (state() != EditingState)
            return;
        for (QWidget *editor : viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (keep)
                commitData(editor);
            QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
};

} // namespace velquor
