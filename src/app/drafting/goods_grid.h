#pragma once

#include <QTableView>

class QMenu;

namespace velquor {

class Dialogs;
class FooterRow;
class Session;

/// The draft goods grid (hgrid) with its footer sums, popup menu, find and goods-name drop-down.
class GoodsGrid : public QTableView
{
    Q_OBJECT
public:
    GoodsGrid(Session &session, Dialogs &dialogs, QWidget *parent = nullptr);

    /// The footer row to place below the grid.
    FooterRow *footer() const { return m_footer; }
    QMenu *popupMenu() const { return m_menu; }
    /// The goods names offered in the 货物品名 drop-down (rebuilt at a click on the shipper tree).
    void setGoodsNames(const QStringList &names);
    QStringList goodsNames() const { return m_names; }

    void addLine();    ///< "增加"
    void deleteLine(); ///< "删除"
    void editLine();   ///< "修改"
    void deleteAll();  ///< "全部删除"
    /// "尺寸/体积重" (Ctrl+D): the sizes of the current line set its 计费重量.
    void editSizes();
    /// Saves a value still being typed in a cell.
    void commitPendingEdit();
    /// Ctrl+F: finds `text` in a cell after the current one; false when there is none.
    bool find(const QString &text);

signals:
    /// A double-click: the goods catalogue is to open as the picker for line `row` (-1: none).
    void catalogueRequested(int row);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void moveToNextColumn();
    /// Down on the last line adds no line below one still blank.
    bool lastLineBlank() const;
    void showSums();
    void report(const QString &message);

    Session &m_session;
    Dialogs &m_dialogs;
    FooterRow *m_footer = nullptr;
    QMenu *m_menu = nullptr;
    QStringList m_names;
    bool m_reporting = false; // an error box is up
};

} // namespace velquor
