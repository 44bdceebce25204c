#pragma once

#include "core/data/engine.h"
#include "core/data/schema.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

/// The few places where SQL differs between the two engines: SQLite (one workstation, the data
/// file) and PostgreSQL (a server shared by several). Everything else is plain SQL both accept.
namespace velquor::dialect {

/// The engine behind an open (or added) connection.
Engine engineOf(const QSqlDatabase &db);
/// The Qt driver of an engine.
QString driverName(Engine engine);

QString quoteIdentifier(const QString &name);
/// Column type of a schema column; text compares case-insensitively, booleans are 0/1 and never null.
QString columnTypeSql(Engine engine, schema::ColumnType type);
/// The column definition that gives a table without an id column of its own a key of its own,
/// named like SQLite's hidden row key; empty on SQLite, which has it already.
QString rowKeyColumnSql(Engine engine);
/// Month number (1..12) of an ISO date text column; null when the text is no date.
QString monthOf(Engine engine, const QString &column);
/// Four-digit year of an ISO date text column.
QString yearOf(Engine engine, const QString &column);
/// The row key of a table (`table` qualified, possibly quoted), for reading rows back by key: the
/// table's own id column when it has one, else the hidden row key (a real column on PostgreSQL).
QString rowId(const QString &table);
/// The name of that key column alone, unqualified (`table` as for rowId()).
QString rowKeyColumn(const QString &table);
/// An inner join whose left table the engine reads first, in the order of the index it walks, so
/// that the first rows of an ordered statement come without sorting the whole join.
QString innerJoinInOrder(Engine engine);
/// The keyword that makes a common table expression be computed once, as written.
QString materialized();
/// Statement that starts a write transaction which waits for other writers instead of failing later.
QString beginWrite(Engine engine);
/// Appended to a SELECT that reads a row about to be changed (the waybill counter): PostgreSQL
/// locks it until the transaction ends; SQLite's write transaction holds the whole file already.
QString forUpdate(Engine engine);
/// `column` in a condition where the engine must not use an index of the column (SQLite's "+");
/// PostgreSQL's planner weighs that by itself.
QString unindexed(Engine engine, const QString &column);
/// Condition "`column` contains the bound pattern" (a LIKE pattern, case-insensitive for ASCII
/// letters on both engines), written so that PostgreSQL can use the column's trigram index.
QString likePattern(Engine engine, const QString &column);
/// Condition "`column` is `prefix` (letter case as given) followed by one digit or more, and
/// nothing else", and its bound values, in order.
QString prefixedNumber(Engine engine, const QString &column);
QVariantList prefixedNumberValues(Engine engine, const QString &prefix);

} // namespace velquor::dialect
