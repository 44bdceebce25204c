/*
 * Reads and edits the shipper tree in the cust table, where each row points at its parent through
 * fatherid and 0 marks the top level. loadAll groups all rows by parent in one query and walks
 * them depth first. Each edit runs in a WriteTransaction and returns before commit at its first
 * failed step. Renaming also rewrites cust_sp rows found by the old name, and moving first walks
 * parents upward from the target to refuse a cycle.
 */
#include "core/drafting/shipper_tree.h"

#include "core/data/sql.h"
#include "core/data/transaction.h"
#include "core/util/text.h"

#include <QHash>
#include <QSet>

namespace velquor::shipper_tree {

Result<QList<Node>> loadAll(const QSqlDatabase &db)
{
    auto query = sql::run(db, QStringLiteral("SELECT psid, fatherid, 客户名称 FROM cust ORDER BY psid"));
    if (!query)
        return query.status();
    // Rows grouped by fatherid; each group keeps the psid order of the query.
    QHash<qint64, QList<Node>> children;
    while (query->next())
        children[query->value(1).toLongLong()].append(
            {query->value(0).toLongLong(), query->value(1).toLongLong(), query->value(2).toString()});
    // Depth-first from the top level, as a recursive build visits the rows; a row whose parent
    // does not exist is never reached, and a cycle in fatherid cannot loop.
    QList<Node> out;
    QList<Node> stack;
    const QList<Node> top = children.value(0);
    // Pushed in reverse so the first child pops first; e.g. children 3 and 5 are pushed as 5, 3,
    // so 3 pops, and its own children land on top and are listed before 5.
    for (auto it = top.crbegin(); it != top.crend(); ++it)
        stack.append(*it);
    QSet<qint64> seen;
    while (!stack.isEmpty()) {
        const Node node = stack.takeLast();
        // A psid reached a second time is listed only at its first visit.
        if (seen.contains(node.psid))
            continue;
        seen.insert(node.psid);
        out.append(node);
        const QList<Node> kids = children.value(node.psid);
        for (auto it = kids.crbegin(); it != kids.crend(); ++it)
            stack.append(*it);
    }
    return out;
}

QString normaliseName(const QString &typed)
{
    // Cut first and trimmed after, so spaces left at the end by the cut are removed too.
    return text::trimmed(text::cutGbk(typed, 255));
}

Result<qint64> addShipper(const QSqlDatabase &db, qint64 fatherId, const QString &name)
{
    return sql::insert(db, QStringLiteral("INSERT INTO cust (fatherid, 客户名称) VALUES (?, ?)"),
                       {fatherId, name}, QStringLiteral("psid"));
}

Status renameShipper(const QSqlDatabase &db, qint64 psid, const QString &newName)
{
    WriteTransaction tx(db);
    if (Status st = tx.begin(); !st)
        return st;
    // The old name must be read before the update, because cust_sp rows are found by it.
    auto oldName = sql::scalar(db, QStringLiteral("SELECT 客户名称 FROM cust WHERE psid = ?"), {psid});
    if (!oldName)
        return oldName.status();
    if (Status st =
            sql::exec(db, QStringLiteral("UPDATE cust SET 客户名称 = ? WHERE psid = ?"), {newName, psid});
        !st)
        return st;
    // Matched by name, not psid: lines of every shipper carrying the old name are renamed.
    if (Status st = sql::exec(db, QStringLiteral("UPDATE cust_sp SET 客户名称 = ? WHERE 客户名称 = ?"),
                              {newName, oldName->toString()});
        !st)
        return st;
    return tx.commit();
}

Status deleteShipper(const QSqlDatabase &db, qint64 psid)
{
    WriteTransaction tx(db);
    if (Status st = tx.begin(); !st)
        return st;
    auto children = sql::scalar(db, QStringLiteral("SELECT count(*) FROM cust WHERE fatherid = ?"), {psid});
    if (!children)
        return children.status();
    // Either count above zero refuses with its message before anything is deleted.
    if (children->toInt() > 0)
        return Status::failure(hasChildrenMessage);
    // Draft lines are counted through the shipper's current name.
    auto lines = sql::scalar(db,
                             QStringLiteral("SELECT count(*) FROM cust_sp WHERE 客户名称 = "
                                            "(SELECT 客户名称 FROM cust WHERE psid = ?)"),
                             {psid});
    if (!lines)
        return lines.status();
    if (lines->toInt() > 0)
        return Status::failure(hasLinesMessage);
    // The cust_awb_no rows of the shipper go first, then its cust row.
    for (const char *statement :
         {"DELETE FROM cust_awb_no WHERE psid = ?", "DELETE FROM cust WHERE psid = ?"})
        if (Status st = sql::exec(db, QString::fromUtf8(statement), {psid}); !st)
            return st;
    return tx.commit();
}

Result<bool> isSelfOrDescendant(const QSqlDatabase &db, qint64 psid, qint64 target)
{
    QSet<qint64> visited;
    qint64 node = target;
    // Walks up from target through fatherid until 0; e.g. psid 4, target 9 whose parent is 4: 9,
    // then 4, gives true. visited ends a loop in fatherid.
    while (node != 0 && !visited.contains(node)) {
        if (node == psid)
            return true;
        visited.insert(node);
        auto father = sql::scalar(db, QStringLiteral("SELECT fatherid FROM cust WHERE psid = ?"), {node});
        if (!father)
            return father.status();
        node = father->toLongLong();
    }
    return false;
}

Status moveShipper(const QSqlDatabase &db, qint64 psid, qint64 target)
{
    WriteTransaction tx(db);
    if (Status st = tx.begin(); !st)
        return st;
    // Checked inside the same transaction as the update.
    auto cycle = isSelfOrDescendant(db, psid, target);
    if (!cycle)
        return cycle.status();
    if (*cycle)
        return Status::failure(QStringLiteral("不能把客户移到它自己或它的下级客户之下。"));
    if (Status st =
            sql::exec(db, QStringLiteral("UPDATE cust SET fatherid = ? WHERE psid = ?"), {target, psid});
        !st)
        return st;
    return tx.commit();
}

int findFirst(const QStringList &namesInDisplayOrder, const QString &text)
{
    // Empty text matches nothing, though every name contains an empty string.
    if (text.isEmpty())
        return -1;
    for (int i = 0; i < namesInDisplayOrder.size(); ++i)
        if (namesInDisplayOrder[i].contains(text, Qt::CaseSensitive))
            return i;
    return -1;
}

} // namespace velquor::shipper_tree
