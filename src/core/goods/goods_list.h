#pragma once

#include "core/model/table_model.h"
#include "core/util/result.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace velquor {

class Context;

/// The goods catalogue (table sp) as the catalogue window lists it: the list of the show step
/// (one shipper's goods or all, by 商品编号) or of a search (every shipper, by 编号). Rows are read
/// lazily in pages by key, each page twice the last, so that 50,000 goods open at once and an
/// export still reads them in a few statements.
///
/// Changes are held in the row until submitRow() or submitAll() writes them; a new row is written
/// on its first submit. 备注 is read with the row, the picture (商品图标, PNG) only when asked for.
class GoodsList : public TableModel
{
    Q_OBJECT
public:
    /// The seventeen grid columns, in order.
    static const QList<GridColumn> &columns();
    static int columnIndex(const QString &field) { return columnIn(columns(), field); }
    /// 单位数量: hidden while the window picks goods for a draft line.
    static constexpr int quantityColumn = 6;
    /// Rows read by the first page; each further page reads twice as many as the one before.
    static constexpr int firstPage = 128;

    explicit GoodsList(const Context &context, QObject *parent = nullptr);

    /// The show step: the goods of `shipper` when the company profile keeps goods per shipper,
    /// else every goods row; ordered by 商品编号.
    [[nodiscard]] Status showList(const QString &shipper);
    /// Goods of every shipper with `text` in 商品编号, 名称, 类别, 规格型号, 单位, 拼音码 or 五笔码
    /// (letter case ignored; % and _ are plain characters), ordered by 编号.
    [[nodiscard]] Status search(const QString &text);
    /// Reads the current list again from its start; unwritten changes are dropped.
    [[nodiscard]] Status reload();
    /// True once a list was read.
    bool isOpen() const { return m_open; }
    /// The list is a search (rather than the show step).
    bool isSearch() const { return m_search; }

    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    /// A stored (or typed, not yet written) value of `row`: any sp column but 商品图标.
    QVariant value(int row, const QString &field) const;
    /// Every column of `row` but 商品图标, as the draft pick and the labels read it.
    QVariantMap goods(int row) const;
    /// Sets `field` of `row` from typed text: empty is null in a number column, any other text
    /// there must be a number.
    [[nodiscard]] Status setText(int row, const QString &field, const QString &text);

    /// The picture of `row` as PNG bytes, empty when there is none.
    [[nodiscard]] Result<QByteArray> picture(int row) const;
    /// Gives `row` a new picture (PNG bytes; empty removes it), written with the row.
    void setPicture(int row, const QByteArray &png);

    bool isPending(int row) const;
    bool hasPending() const;
    /// Appends an empty row, written when submitted; returns its index.
    int addRow();
    /// Writes the changes of `row`. A new row nothing was typed into is dropped instead.
    [[nodiscard]] Status submitRow(int row);
    [[nodiscard]] Status submitAll();
    /// Deletes the row from the table at once; an unwritten row is only dropped.
    [[nodiscard]] Status removeRow(int row);

    enum class QuickAdd
    {
        Added,
        Exists
    };
    /// The quick add of a code: when no goods row of any shipper contains `code` in 商品编号,
    /// 名称, 拼音码 or 五笔码, a row with only that code (and the next 编号) is written and appended
    /// to the list as its last row.
    [[nodiscard]] Result<QuickAdd> quickAdd(const QString &code);

signals:
    /// A typed value was refused, or reading a further page failed (the list then stops there).
    void errorOccurred(const QString &message);

protected:
    int rows() const override { return int(m_rows.size()); }
    QVariant cell(int row, int column) const override;
    QVariant editValue(int row, int column) const override { return cell(row, column); }

private:
    struct Row
    {
        qint64 key = 0; ///< the table's row key; 0 until written
        QVariantMap values;
        QSet<QString> changed;
        std::optional<QByteArray> picture; ///< a new picture not yet written
    };
    /// What is listed: a WHERE clause with its values and the column ordered by (then the row key).
    struct Statement
    {
        QString where;
        QVariantList values;
        QString order;
    };
    struct Page
    {
        QList<Row> rows;
        int read = 0; ///< rows the statement gave, those already listed as added included
    };
    /// Where the next page starts: the order value and key of the last row read.
    struct Cursor
    {
        QVariant order;
        qint64 key = 0;
    };
    [[nodiscard]] Status open(const Statement &statement);
    /// Reads the rows after the cursor and moves it on.
    Result<Page> readPage(int limit);
    Result<qint64> nextNumber() const;

    const Context &m_context;
    Statement m_statement;
    QList<Row> m_rows;
    int m_fetched = 0; ///< rows read from the table; added rows come after them
    std::optional<Cursor> m_cursor;
    int m_nextPage = firstPage;
    bool m_atEnd = true;
    bool m_open = false;
    bool m_search = false;
};

/// "%text%" for LIKE ... ESCAPE '\': the typed % and _ (and \) match themselves.
QString containsPattern(const QString &text);

} // namespace velquor
