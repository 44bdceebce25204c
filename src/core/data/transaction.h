#pragma once

#include "core/util/result.h"

#include <QSqlDatabase>

#include <functional>

namespace velquor {

/// Scoped write transaction: rolled back unless commit() succeeds. Nests through savepoints, so an
/// operation may run on its own or inside a larger one.
class WriteTransaction
{
public:
    explicit WriteTransaction(QSqlDatabase db);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;

    /// Must succeed before anything is written.
    Status begin();
    Status commit();
    void rollback();

private:
    QSqlDatabase m_db;
    int m_level = 0; // 0 = not begun; 1 = outermost; >1 = savepoint
};

/// Runs `attempt`, a whole write transaction, again (up to five times in all) when it failed
/// because a concurrent transaction on the server won (a serialization failure or a deadlock), so
/// that such a failure is never shown for what a second try does. Anything else fails at once.
Status retryOnConflict(const QSqlDatabase &db, const std::function<Status()> &attempt);

} // namespace velquor
