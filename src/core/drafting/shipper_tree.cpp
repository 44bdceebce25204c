#include "drafting/shipper_tree.h"

#include "data/sql.h"

#include <QHash>

namespace velquor::shipper_tree {

Result<QList<Node>> loadAll(const QSqlDatabase &db)
{
    auto query = sql::run(db, QStringLiteral("SELECT psid, fatherid, 客户名称 FROM cust ORDER BY psid"));
    if (!query)
        return query.status();
    QHash<qint64, QList<Node>> children;
    while (query->next())
        children[query->value(1).toLongLong()].append(
            {query->value(0).toLongLong(), query->value(1).toLongLong(), query->value(2).toString()});
    // Depth-first from the top level, as AddClass visits the rows; a row whose parent does not
    // exist is never reached, as with the recursive build.
    QList<Node> out;
    QList<Node> stack;
    const QList<Node> &top = children.value(0);
    for (auto it = top.crbegin(); it != top.crend(); ++it)
        stack.append(*it);
    QSet<qint64> seen;
    while (!stack.isEmpty()) {
        const Node node = stack.takeLast();
        if (seen.contains(node.psid))
            continue; // a cycle in fatherid would otherwise never end
        seen.insert(node.psid);
        out.append(node);
        const QList<Node> &kids = children.value(node.psid);
        for (auto it = kids.crbegin(); it != kids.crend(); ++it)
            stack.append(*it);
    }
    return out;
}

} // namespace velquor::shipper_tree
