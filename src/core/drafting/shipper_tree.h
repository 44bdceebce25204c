#pragma once

#include "util/result.h"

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

/// Every shipper, parents before their children, siblings in the order the database returns the
/// rows of their parent (AddClass order), read in one query.
Result<QList<Node>> loadAll(const QSqlDatabase &db);

} // namespace velquor::shipper_tree
