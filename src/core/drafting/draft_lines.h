#pragma once

#include "core/drafting/dimensions.h"
#include "core/model/table_model.h"
#include "core/util/result.h"

#include <QSqlDatabase>
#include <QVariantMap>

namespace velquor {

class Context;

/// The draft goods lines shown on the drafting page (cust_sp rows), held in memory and written
/// through on every change, with the rules that tie a line's values together.
class DraftLines : public TableModel
{
    Q_OBJECT
public:
    struct Sums
    {
        double pieces = 0;     ///< 散数
        double gross = 0;      ///< 单位数量
        double chargeable = 0; ///< 数量
        double charge = 0;     ///< 金额, each line taken to four decimals
    };

    explicit DraftLines(const Context &context, QObject *parent = nullptr);

    /// The grid's columns: the eight shown ones first, then the hidden ones.
    static const QList<GridColumn> &columns();
    static int columnIndex(const QString &field) { return columnIn(columns(), field); }
    static constexpr int visibleColumns = 8;

    /// The shipper whose lines are shown; new lines get this name.
    const QString &shipper() const { return m_shipper; }
    /// Lines of the shipper (by name), in id order.
    Status load(const QString &shipperName);
    /// Lines of every shipper whose name contains `text` (the tree search).
    Status loadLike(const QString &text);
    Status reload();
    /// True while the lines of several shippers are shown (the tree search).
    bool isSearchView() const { return m_searchView; }

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    QVariant value(int row, const QString &column) const;
    qint64 lineId(int row) const;
    /// Sets a cell from its typed text and applies the rules; refuses a text that is not a number.
    Status setCell(int row, const QString &column, const QString &text);
    /// The drop-down of 货物品名 was opened: code, model (规格型号) and rate class emptied, rate cleared.
    /// The next name set on that line runs the catalogue lookup even when the name is unchanged.
    Status clearForNamePick(int row);
    /// Keeps the sizes of `row` and sets its 计费重量 from them, its 毛重 and `divisor`; the charge
    /// follows as for a typed weight. One transaction.
    Status applySizes(int row, const dimensions::Sizes &sizes, double divisor);
    /// Appends a line owned by the shipper; returns its row.
    Result<int> addLine();
    Status deleteLine(int row);
    /// Deletes every draft line of the shipper.
    Status deleteAll();
    /// Gives a line without an owner the shipper's name.
    Status claimLine(int row);
    /// Sets the shipper's tree id (psid) of a line.
    Status setTreeId(int row, qint64 psid);

    /// The next name change comes from the goods catalogue's picker: the lookup then also matches
    /// the picked goods' code. Cleared by the lookup.
    void setPickerMode(const QString &pickedCode);
    /// Ends picker mode when no name change used it (the picked name was the line's already).
    void clearPickerMode();
    bool inPickerMode() const { return m_mode == QLatin1String("xz"); }

    Sums sums() const { return m_sums; }

signals:
    /// The footer sums changed (a value, a line added or removed, the list re-read).
    void sumsChanged();
    /// A typed value was refused; the message names the text.
    void errorOccurred(const QString &message);

private:
    int rows() const override { return int(m_rows.size()); }
    QVariant cell(int row, int column) const override { return m_rows[row].value(columns()[column].field); }
    Status query(const QString &statement, const QVariantList &args);
    Status write(int row, const QVariantMap &changes);
    Status applyRules(int row, const QString &column, QVariantMap &changes);
    Status lookupCatalogue(int row, QVariantMap &changes);
    void recomputeSums();

    const Context &m_context;
    QString m_shipper;
    QString m_statement;
    QVariantList m_args;
    bool m_searchView = false;
    QList<QVariantMap> m_rows;
    Sums m_sums;
    QString m_mode;
    QString m_pickedCode;
    qint64 m_namePickLine = 0; ///< id of the line whose name list was opened last
};

} // namespace velquor
