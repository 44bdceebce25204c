#pragma once

#include "core/model/table_model.h"
#include "core/register/register_statement.h"
#include "core/util/result.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QVariant>

namespace velquor {

class Context;

/// The register list (shdgrid's rows): the waybills of the statement last applied, read lazily in
/// pages so that a register of hundreds of thousands of waybills opens at once and memory stays
/// flat. The row count and the footer sum of 总金额 come from one aggregate over the same statement.
/// A page that follows one already read starts after its last row's order key; a page reached by
/// a jump is found by skipping keys in the index of the order, never by reading whole rows.
///
/// One instance lives in the Session. The shipper tree narrows it with showShipper() /
/// showShipperLike(); issuing and every register operation call refresh() afterwards.
class RegisterList : public TableModel
{
    Q_OBJECT
public:
    /// The columns of the register grid, in order.
    static const QList<GridColumn> &columns();
    static int columnIndex(const QString &name) { return columnIn(columns(), name); }

    explicit RegisterList(const Context &context, QObject *parent = nullptr);

    /// Opens every waybill (newest first) unless a statement was applied before.
    Status ensureOpen();
    bool isOpen() const { return m_open; }
    /// Every waybill, newest print date first.
    Status showAll();
    /// The waybills of the shipper named `name` (whole name, letter case ignored), newest first.
    Status showShipper(const QString &name);
    /// The waybills whose shipper name contains `text`, newest first.
    Status showShipperLike(const QString &text);
    /// Replaces the statement and re-reads.
    Status open(const RegisterStatement &statement);
    /// Re-reads with the current statement (after an issue, a status change, an edit...).
    Status refresh();
    /// Re-sorts the current rows by `column`: descending at the first click on a column, then
    /// alternating.
    Status sortByColumn(int column);
    /// The column last sorted by and its direction; -1 when the statement's own order holds.
    int sortColumn() const { return m_sortColumn; }
    bool sortDescending() const { return m_sortDescending; }

    const RegisterStatement &statement() const { return m_statement; }
    /// Sum of 总金额 over every listed row.
    double total() const { return m_total; }

    /// The value of the shd column `name` in `row` (null when out of range).
    QVariant value(int row, const QString &name) const;
    /// 送货单号 of `row`; empty when out of range.
    QString numberAt(int row) const;

signals:
    /// The statement was re-read: new rows and a new total.
    void reloaded();
    /// Reading a page failed; the rows of that page show empty.
    void readFailed(const QString &message);

private:
    int rows() const override { return m_rows; }
    QVariant cell(int row, int column) const override;
    QVariant editValue(int row, int column) const override { return cell(row, column); }
    using Page = QList<QVariantList>;
    const Page *page(int index) const;
    Result<Page> readPage(int index) const;
    Result<Page> readAfter(const QVariantList &bounds, int skipped) const;
    void rememberLastKey(int index, const Page &rows) const;
    Result<Page> readAt(int index) const;
    Result<Page> readRows(const QString &statement, const QVariantList &values) const;
    /// What a statement lists: its row count, its sum of 总金额 and the pages read with it.
    struct Content
    {
        bool complete = false;
        int rows = 0;
        double total = 0;
        QList<Page> pages;
    };
    Status load(const RegisterStatement &statement);
    Result<Content> smallListContent() const;
    Result<Content> largeListContent() const;
    QString keyColumns() const;

    const Context &m_context;
    RegisterStatement m_statement;
    bool m_open = false;
    int m_rows = 0;
    double m_total = 0;
    int m_sortColumn = -1;
    bool m_sortDescending = true;
    mutable QHash<int, Page> m_pages;
    mutable QList<int> m_recent;                ///< page indexes, most recently used last
    mutable QMap<int, QVariantList> m_lastKeys; ///< order key of the last row of each full page read
    mutable bool m_failureReported = false;
};

} // namespace velquor
