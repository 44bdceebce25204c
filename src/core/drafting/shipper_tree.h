#pragma once

#include "core/util/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace velquor::shipper_tree {

/// One shipper of the tree: its cust row's psid, parent and name.
struct Node
{
    qint64 psid = 0;
    qint64 fatherId = 0;
    QString name;
};

inline const QString hasChildrenMessage = QStringLiteral("该客户下有下级客户,不能删除该客户");
inline const QString hasLinesMessage = QStringLiteral("该客户下有商品资料,不能删除该客户");

/// Every shipper, parents before their children, siblings in the order the database returns the
/// rows of their parent, read in one query.
Result<QList<Node>> loadAll(const QSqlDatabase &db);

/// A typed shipper name as it is stored: cut to 255 GBK bytes, then trimmed. Empty means refused.
QString normaliseName(const QString &typed);

/// Creates the cust row of a new shipper under `fatherId` (0: top level); returns its psid.
Result<qint64> addShipper(const QSqlDatabase &db, qint64 fatherId, const QString &name);

/// Renames the shipper and carries its draft lines along, in one transaction. Its consignees,
/// goods and issued waybills keep the old name.
Status renameShipper(const QSqlDatabase &db, qint64 psid, const QString &newName);

/// Deletes a shipper that has neither subordinate shippers nor draft lines.
Status deleteShipper(const QSqlDatabase &db, qint64 psid);

/// True when `target` is `psid` itself or lies below it, so a drop there would make a cycle.
Result<bool> isSelfOrDescendant(const QSqlDatabase &db, qint64 psid, qint64 target);

/// Moves the shipper `psid` under `target`; refuses a move under itself or its descendants.
Status moveShipper(const QSqlDatabase &db, qint64 psid, qint64 target);

/// Index of the first name in display order that contains `text` (letter case counts); -1 when
/// none does or the text is empty.
int findFirst(const QStringList &namesInDisplayOrder, const QString &text);

} // namespace velquor::shipper_tree
