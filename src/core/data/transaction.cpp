#include "core/data/transaction.h"

#include "core/data/dialect.h"
#include "core/data/sql.h"

#include <QHash>

namespace velquor {
namespace {

QHash<QString, int> &depths()
{
    static QHash<QString, int> perConnection;
    return perConnection;
}

QString savepointName(int level)
{
    return QStringLiteral("sp%1").arg(level);
}

} // namespace

WriteTransaction::WriteTransaction(QSqlDatabase db) : m_db(std::move(db)) {}

WriteTransaction::~WriteTransaction()
{
    rollback();
}

Status WriteTransaction::begin()
{
    int &depth = depths()[m_db.connectionName()];
    const int level = depth + 1;
    const Status started = level == 1 ? sql::exec(m_db, dialect::beginWrite(dialect::engineOf(m_db)))
                                      : sql::exec(m_db, QStringLiteral("SAVEPOINT ") + savepointName(level));
    if (!started)
        return started;
    depth = level;
    m_level = level;
    return Status::success();
}

Status WriteTransaction::commit()
{
    if (m_level == 0)
        return Status::failure(QStringLiteral("transaction not begun"));
    const Status done = m_level == 1 ? sql::exec(m_db, QStringLiteral("COMMIT"))
                                     : sql::exec(m_db, QStringLiteral("RELEASE ") + savepointName(m_level));
    if (!done)
        return done; // the destructor rolls back
    depths()[m_db.connectionName()] = m_level - 1;
    m_level = 0;
    return Status::success();
}

void WriteTransaction::rollback()
{
    if (m_level == 0)
        return;
    // Called from the destructor too, so nobody is left to tell; the log keeps a failure.
    Status st = Status::success();
    if (m_level == 1) {
        st = sql::exec(m_db, QStringLiteral("ROLLBACK"));
    } else {
        st = sql::exec(m_db, QStringLiteral("ROLLBACK TO ") + savepointName(m_level));
        const Status released = sql::exec(m_db, QStringLiteral("RELEASE ") + savepointName(m_level));
        if (st)
            st = released;
    }
    if (!st)
        qWarning("%s", qUtf8Printable(st.error()));
    depths()[m_db.connectionName()] = m_level - 1;
    m_level = 0;
}

Status retryOnConflict(const QSqlDatabase &db, const std::function<Status()> &attempt)
{
    // Inside a larger transaction the conflict belongs to that one, which has to start over.
    const bool outermost = depths().value(db.connectionName()) == 0;
    for (int tries = 1;; ++tries) {
        sql::forgetLastFailure(db);
        Status st = attempt();
        if (st || !outermost || tries == 5 || !sql::lastFailureWasConflict(db))
            return st;
    }
}

} // namespace velquor
