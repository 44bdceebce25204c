#pragma once

#include "core/register/waybill_lines.h"

#include <QWidget>

class QMenu;
class QTableView;

namespace velquor {

class Dialogs;
class FooterRow;

/// A goods-line grid of an issued waybill with its footer sums and its popup menu "增加", "修改",
/// "删除" (cpgrid on the register page, hgrid in the modification dialog). Moving to another line
/// saves the line being edited.
class LinesGrid : public QWidget
{
    Q_OBJECT
public:
    LinesGrid(WaybillLines &lines, Dialogs &dialogs, WaybillLines::Place place, const QString &objectName,
              QWidget *parent = nullptr);

    QTableView *view() const { return m_view; }
    FooterRow *footer() const { return m_footer; }
    QMenu *menu() const { return m_menu; }
    /// Asks "您修改了这笔记录,要保存吗?" when the grid is left with an unsaved change.
    void setAskWhenLeft(bool ask) { m_askWhenLeft = ask; }

    /// The popup menu's commands.
    void addLine();
    void editLine();
    void deleteLine();
    /// "尺寸/体积重" (Ctrl+D): the sizes of the current line set its 计费重量, while the waybill is "未打印".
    void editSizes();
    /// Writes the line being edited, showing any refusal or error; true unless that failed.
    bool commitLine();

private:
    void buildView(const QString &objectName);
    void onCurrentRowChanged(const QModelIndex &current);
    void onFocusChanged(QWidget *old, QWidget *now);
    bool holds(const QWidget *w) const;
    int currentRow() const;
    void updateFooter();
    void startEditing(int row);

    WaybillLines &m_lines;
    Dialogs &m_dialogs;
    WaybillLines::Place m_place;
    QTableView *m_view = nullptr;
    FooterRow *m_footer = nullptr;
    QMenu *m_menu = nullptr;
    bool m_askWhenLeft = false;
    bool m_asking = false;
};

} // namespace velquor
