#pragma once

#include "core/data/schema.h"

#include <QString>

/// The few places where SQL differs between database engines. Everything else is plain SQL.
namespace velquor::dialect {

QString quoteIdentifier(const QString &name);
/// Column type of a schema column; text compares case-insensitively, booleans are 0/1 and never null.
QString columnTypeSql(schema::ColumnType type);
/// Month number (1..12) of an ISO date text column.
QString monthOf(const QString &column);
/// Four-digit year of an ISO date text column.
QString yearOf(const QString &column);
/// The engine's hidden row key of a table (`table` qualified), for reading rows back by key.
QString rowId(const QString &table);
/// An inner join whose left table the engine reads first, in the order of the index it walks, so
/// that the first rows of an ordered statement come without sorting the whole join.
QString innerJoinInOrder();
/// The keyword that makes a common table expression be computed once, as written.
QString materialized();
/// Statement that starts a write transaction which waits for other writers instead of failing later.
QString beginWrite();

} // namespace velquor::dialect
