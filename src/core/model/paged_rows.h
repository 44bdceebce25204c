#pragma once

#include "core/util/result.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>

namespace velquor {

/// The rows of a long statement, read lazily in pages so that a list of hundreds of thousands of
/// rows shows its first screen at once and memory stays flat. The first pages are read by
/// offset; deeper ones through the row keys of the whole statement, read once when first needed,
/// so that a jump to the end costs no more than the first screen. The most recently used pages
/// are kept.
class PagedRows
{
public:
    static constexpr int pageSize = 100;
    using Row = QVariantList;
    using Page = QList<Row>;

    /// How the pages of one statement are read; every text is bound to `values`.
    struct Statement
    {
        /// The rows in their order, each the `width` cells of a grid row.
        QString rows;
        /// The row key of every row, in the same order.
        QString keys;
        /// The key and the `width` cells of the rows whose keys fill `%1` (a list of marks).
        QString byKeys;
        QVariantList values;
        int width = 0;
    };

    /// `db` gives the connection at each read; `readFailed` hears the first failed read of an
    /// opened statement (its rows show empty).
    PagedRows(std::function<QSqlDatabase()> db, std::function<void(const QString &)> readFailed);

    /// The page `index` of `statement`, read by offset.
    static Result<Page> readByOffset(const QSqlDatabase &db, const Statement &statement, int index);

    /// Lists `rowCount` rows of `statement`, starting from the pages already read. `complete`:
    /// `pages` hold every row, so none is read later or dropped.
    void open(Statement statement, int rowCount, const QList<Page> &pages, bool complete);
    /// Lists nothing.
    void clear();

    int rowCount() const { return m_rows; }
    /// The stored value of a cell; null out of range or when its page could not be read.
    QVariant value(int row, int column) const;

private:
    const Page *page(int index) const;
    Result<Page> readByKey(int index) const;

    std::function<QSqlDatabase()> m_db;
    std::function<void(const QString &)> m_readFailed;
    Statement m_statement;
    int m_rows = 0;
    bool m_complete = false;
    mutable QHash<int, Page> m_pages;
    mutable QList<int> m_recent;  ///< page indexes, most recently used last
    mutable QList<qint64> m_keys; ///< row key of every listed row, once a deep page was read
    mutable bool m_keysRead = false;
    mutable bool m_failureReported = false;
};

} // namespace velquor
