/*
 * Serves grid cells from a statement read in pages of 100 rows, keeping at most twelve pages in a
 * least-recently-used cache. value() maps a row to its page. page() returns a cached page or reads
 * one, by offset for the first ten pages and by row key after that. open() resets the cache for a
 * new statement along with any pages already read. Reads use whatever connection the db callback
 * gives at that moment.
 */
#include "core/model/paged_rows.h"

#include "core/data/sql.h"

namespace velquor {
namespace {

// Once this many pages are cached, the least recently used one is dropped before another is added.
constexpr int pagesKept = 12;
/// Pages from this one on are read by row key: an offset that deep costs a scan of its own.
constexpr int firstKeyedPage = 10;

} // namespace

PagedRows::PagedRows(std::function<QSqlDatabase()> db, std::function<void(const QString &)> readFailed)
    : m_db(std::move(db)), m_readFailed(std::move(readFailed))
{
}

Result<PagedRows::Page> PagedRows::readByOffset(const QSqlDatabase &db, const Statement &statement, int index)
{
    QVariantList values = statement.values;
    // For example, index 3 binds LIMIT 100 OFFSET 300 after the statement's own values.
    values << pageSize << qint64(index) * pageSize;
    auto query = sql::run(db, statement.rows + QStringLiteral(" LIMIT ? OFFSET ?"), values);
    if (!query)
        return query.status();
    Page rows;
    while (query->next()) {
        Row row;
        row.reserve(statement.width);
        for (int c = 0; c < statement.width; ++c)
            row.append(query->value(c));
        rows.append(row);
    }
    return rows;
}

void PagedRows::open(Statement statement, int rowCount, const QList<Page> &pages, bool complete)
{
    m_statement = std::move(statement);
    m_rows = rowCount;
    m_complete = complete;
    m_pages.clear();
    m_recent.clear();
    m_keys.clear();
    m_keysRead = false;
    m_failureReported = false;
    for (int i = 0; i < pages.size(); ++i) {
        m_pages.insert(i, pages[i]);
        // Preloaded pages count as used in index order, so page 0 is the first one dropped.
        m_recent.append(i);
    }
}

void PagedRows::clear()
{
    // A complete, empty listing, for which page() never queries.
    open({}, 0, {}, true);
}

Result<PagedRows::Page> PagedRows::readByKey(int index) const
{
    if (!m_keysRead) {
        // The key list of the whole statement is read once per open() and reused for every deep
        // page.
        auto query = sql::run(m_db(), m_statement.keys, m_statement.values);
        if (!query)
            return query.status();
        while (query->next())
            m_keys.append(query->value(0).toLongLong());
        m_keysRead = true;
    }
    // For example, page 12 takes keys 1200 to 1299; a page past the last key is empty.
    const QList<qint64> wanted = m_keys.mid(qsizetype(index) * pageSize, pageSize);
    if (wanted.isEmpty())
        return Page();
    QVariantList values;
    for (qint64 k : wanted)
        values.append(k);
    // One placeholder per key, joined as "?, ?, ?" into %1.
    const QStringList marks(wanted.size(), QStringLiteral("?"));
    // Only the row keys select here: the rows were chosen by the statement already.
    auto query = sql::run(
        m_db(), QString(m_statement.byKeys).replace(QStringLiteral("%1"), marks.join(QStringLiteral(", "))),
        values);
    if (!query)
        return query.status();
    const int width = m_statement.width;
    QHash<qint64, Row> byKey;
    while (query->next()) {
        Row row;
        row.reserve(width);
        for (int c = 0; c < width; ++c)
            row.append(query->value(c + 1));
        byKey.insert(query->value(0).toLongLong(), row);
    }
    // A key listed twice shows its row twice; a row deleted since the statement ran shows empty
    // rather than shifting the rows after it.
    Page rows;
    for (qint64 k : wanted)
        rows.append(byKey.value(k, Row(width)));
    return rows;
}

const PagedRows::Page *PagedRows::page(int index) const
{
    if (auto it = m_pages.constFind(index); it != m_pages.constEnd()) {
        // A hit moves the page to the most recently used end.
        m_recent.removeOne(index);
        m_recent.append(index);
        return &*it;
    }
    // A complete listing already holds every page, so a missing one is never read.
    if (m_complete)
        return nullptr;
    auto rows = index < firstKeyedPage ? readByOffset(m_db(), m_statement, index) : readByKey(index);
    if (!rows) {
        if (!m_failureReported) {
            m_failureReported = true;
            if (m_readFailed)
                m_readFailed(rows.error());
        }
        // Failed pages are not cached, so the next access reads again, but without reporting.
        return nullptr;
    }
    if (m_recent.size() >= pagesKept)
        m_pages.remove(m_recent.takeFirst());
    m_recent.append(index);
    return &*m_pages.insert(index, *rows);
}

QVariant PagedRows::value(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_statement.width)
        return {};
    // For example, row 1234 is cell 34 of page 12, which is read by key.
    const Page *rows = page(row / pageSize);
    // A page shorter than expected, such as the last one, gives null past its end.
    if (!rows || row % pageSize >= rows->size())
        return {};
    return rows->at(row % pageSize).value(column);
}

} // namespace velquor
