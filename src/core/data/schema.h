#pragma once

#include "core/data/engine.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velquor::schema {

enum class ColumnType
{
    AutoId,
    Integer,
    Real,
    Text,
    LongText,
    Bool,
    Date,
    Blob
};

struct Column
{
    QString name;
    ColumnType type;
};

struct Table
{
    QString name;
    QList<Column> columns;
};

/// The schema version, kept in PRAGMA user_version on SQLite and in the table velquor_schema on
/// PostgreSQL.
constexpr int currentVersion = 3;
/// Marks files written by this program (PRAGMA application_id).
constexpr int applicationId = 0x56514C52;

/// A table added after the first version, keyed by its own columns (`key`, comma-separated).
struct SideTable
{
    Table table;
    QString key;
};

/// The tables added after the first version, beside the rows they extend.
const QList<SideTable> &sideTables();

/// Every table of the data file, in creation order.
const QList<Table> &tables();
const Table *findTable(const QString &name);
/// The column `column` of `table`. Names in code are checked here: a name the schema does not
/// have is a programming error and stops the program, instead of reading null.
const Column &requireColumn(const QString &table, const QString &column);

/// The 39 columns shared by a draft header (cust) and an issued waybill (shd).
const QList<Column> &headerColumns();
/// The columns shared by draft goods lines (cust_sp) and issued goods lines (shdsp).
const QList<Column> &goodsLineColumns();
QStringList columnNames(const QList<Column> &columns);

/// Tables whose presence identifies a data file of this program.
QStringList requiredTables();

/// Every CREATE statement of the current schema version, for a new data file.
QStringList createStatements(dialect::Engine engine);

/// The statements that bring a file of schema version `version` - 1 to `version` (from 2 on).
QStringList upgradeStatements(dialect::Engine engine, int version);

} // namespace velquor::schema
