#pragma once

#include <QDialog>
#include <QVariantMap>

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QTableView;

namespace velquor {

class CatalogueGrid;
class Dialogs;
class FieldBinder;
class GoodsList;
class GridExport;
class Session;
class ShownGrid;

/// The goods catalogue (TSpForm): the list of goods with quick add, search, editing, pictures,
/// import and export, and the picker that copies goods into the current draft goods line.
///
/// The window is made once and reused. Its caller sets the mode flag (cz) and whether column 6
/// (单位数量) is shown, reopens the list with showList() and shows the window modally.
class GoodsWindow : public QDialog
{
    Q_OBJECT
public:
    GoodsWindow(Session &session, Dialogs &dialogs, QWidget *parent = nullptr);
    ~GoodsWindow() override;

    GoodsList &list() const { return *m_list; }
    QTableView *grid() const;

    /// "xz": a double-click on a goods row picks it into the draft line and closes the window;
    /// "xg" or anything else: catalogue use. The flag is kept between openings.
    void setMode(const QString &mode);
    QString mode() const;
    /// Shows or hides the grid's column 6 (单位数量); the window never changes it itself.
    void setQuantityColumnShown(bool shown);
    /// The draft line a pick fills: its row in the draft goods grid, -1 for a new line.
    void setPickTarget(int draftRow) { m_pickTarget = draftRow; }
    /// The draft line the last pick filled; -1 when the window closed without a pick.
    int pickedRow() const { return m_pickedRow; }
    /// The export of "&I导出Excel" (tests replace its opener).
    GridExport &exporter() const { return *m_export; }

    /// The show step: the current shipper's goods when the profile keeps goods per shipper, else all.
    void showList();
    /// The row of the grid's current cell; -1 when there is none.
    int currentRow() const;

    void addRow();  ///< "&A增加"
    void editRow(); ///< "&E修改"
    /// "&S保存": writes the changes and makes the grid read-only; false when one was refused.
    bool save();
    void deleteRow();     ///< "&D删除"
    void importGoods();   ///< "&I导入商品"
    void exportGoods();   ///< "&I导出Excel"
    void loadPicture();   ///< "商品图片"
    void removePicture(); ///< "删除图片"
    /// Copies goods row `row` into the draft line (mode "xz" only) and closes the window; false
    /// when nothing was picked (another mode, the duplicate question answered No, an error).
    bool pick(int row);
    /// True between "&A增加" / "&E修改" and "&S保存".
    bool isEditing() const { return m_editing; }

    void done(int result) override;

signals:
    /// "&B打印条码": the labels window is to open for these goods (every sp column of the current
    /// row but the picture).
    void labelsRequested(const QVariantMap &goods);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildTop();
    QWidget *buildBottom();
    void setEditing(bool editing);
    void onCurrentRowChanged(int current, int previous);
    void showRow(int row);
    void showPicture(const QByteArray &png);
    /// Writes the row left or everything pending; reports a refusal.
    bool submit(int row);
    void quickAdd();
    void report(const QString &message);

    Session &m_session;
    Dialogs &m_dialogs;
    GoodsList *m_list = nullptr;
    CatalogueGrid *m_grid = nullptr;
    FieldBinder *m_binder = nullptr;
    ShownGrid *m_shown = nullptr;
    std::unique_ptr<GridExport> m_export;
    QLineEdit *m_quickAdd = nullptr;
    QLineEdit *m_focusCatcher = nullptr;
    QLineEdit *m_search = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_mode = nullptr;
    QProgressBar *m_progress = nullptr;
    int m_pickTarget = -1;
    int m_pickedRow = -1;
    bool m_editing = false;
    bool m_quiet = false;     ///< rows are being replaced or removed: no row is written meanwhile
    bool m_reporting = false; ///< an error box is up
};

} // namespace velquor
