#include "core/data/database.h"

#include "core/data/dialect.h"
#include "core/data/migrations.h"
#include "core/data/schema.h"
#include "core/data/sql.h"
#include "core/data/transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace velquor::database {
namespace {

// Seeds a new database with two users, A and B, who have empty passwords. It also sets the first
// waybill and entry numbers at 1 and adds an empty company row that numbers daily from 1 with
// consignee append on.
Status insertInitialData(const QSqlDatabase &db)
{
    const QStringList statements = {
        QStringLiteral(
            "INSERT INTO usertable (用户, 密码, 职务, 权限, 提示) VALUES ('A', '', '', '管理', 0)"),
        QStringLiteral(
            "INSERT INTO usertable (用户, 密码, 职务, 权限, 提示) VALUES ('B', '', '', '操作', 0)"),
        QStringLiteral("INSERT INTO djno (送货单日期, 送货单号, 进仓单号, 进仓单日期) VALUES ('', 1, 1, '')"),
        QStringLiteral("INSERT INTO 销货单位 (中文名称, 中文简称, 月天格式, 自定格式, 是否追加) "
                       "VALUES ('', '', '每天从1开始', '', 1)"),
    };
    for (const QString &s : statements)
        if (Status st = sql::exec(db, s); !st)
            return st;
    // Every statement column is shown at first; every legacy label keeps its built-in caption.
    for (const QString &table : {QStringLiteral("tjdylm"), QStringLiteral("setlm")}) {
        QStringList names, values;
        // Only Bool columns get a value, and each is set to 1. A table with columns x (Bool) and y
        // (text) gets INSERT INTO t (x) VALUES (1), leaving y out.
        for (const schema::Column &c : schema::findTable(table)->columns)
            if (c.type == schema::ColumnType::Bool) {
                names.append(c.name);
                values.append(QStringLiteral("1"));
            }
        if (Status st = sql::exec(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                          .arg(table, names.join(u','), values.join(u',')));
            !st)
            return st;
    }
    return Status::success();
}

/// WAL with synchronous=FULL: a committed waybill survives a power loss, or its printed number
/// would be issued again.
Status configure(const QSqlDatabase &db, const QString &path)
{
    for (const char *pragma :
         {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL", "PRAGMA foreign_keys = OFF"}) {
        QSqlQuery q(db);
        if (!q.exec(QString::fromLatin1(pragma)))
            return data_file::fromSqlError(path, q.lastError()).status();
    }
    return Status::success();
}

QSqlDatabase addConnection(const QString &path, const QString &connectionName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    // Waits up to ten seconds for a lock held by another connection before a statement fails as
    // busy.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    return db;
}

} // namespace

Status createSchema(const QSqlDatabase &db, bool withInitialData)
{
    const dialect::Engine engine = dialect::engineOf(db);
    // Tables, initial rows, application id and version are all written in one transaction, and any
    // failure returns before the commit.
    WriteTransaction tx(db);
    if (Status st = tx.begin(); !st)
        return st;
    for (const QString &statement : schema::createStatements(engine))
        if (Status st = sql::exec(db, statement); !st)
            return Status::failure(st.error() + u'\n' + statement);
    if (withInitialData)
        if (Status st = insertInitialData(db); !st)
            return st;
    // PostgreSQL has no application id; openServer recognises its own database by the
    // velquor_schema table instead.
    if (engine == dialect::Engine::SQLite)
        if (Status st =
                sql::exec(db, QStringLiteral("PRAGMA application_id = %1").arg(schema::applicationId));
            !st)
            return st;
    if (Status st = migrations::writeVersion(db, schema::currentVersion); !st)
        return st;
    return tx.commit();
}

Result<QSqlDatabase> openServer(const ServerAddress &address, const QString &connectionName, bool create)
{
    const auto failed = [&](const QString &why) {
        close(connectionName);
        // Closing here frees the connection name, so a later attempt can add it again.
        return Status::failure(QStringLiteral("不能使用数据库服务器（%1）：%2").arg(address.describe(), why));
    };
    QSqlDatabase db =
        QSqlDatabase::addDatabase(dialect::driverName(dialect::Engine::PostgreSQL), connectionName);
    if (!db.isValid())
        return failed(QStringLiteral("没有安装 PostgreSQL 数据库驱动（软件包 libqt6sql6-psql）。"));
    db.setHostName(address.host);
    if (address.port > 0)
        db.setPort(address.port);
    db.setDatabaseName(address.database);
    db.setUserName(address.user);
    db.setPassword(address.password);
    QStringList options;
    bool timeoutGiven = false;
    for (const auto &[key, value] : address.parameters) {
        QString quoted = value;
        // Backslashes are doubled before quotes are escaped; in the other order, the backslash
        // added before a quote would itself be doubled. For example, a'b becomes key='a\'b'.
        quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
        options.append(key + QStringLiteral("='") + quoted + u'\'');
        timeoutGiven = timeoutGiven || key == QStringLiteral("connect_timeout");
    }
    // An unreachable server is reported after a while instead of holding the start for minutes.
    if (!timeoutGiven)
        options.append(QStringLiteral("connect_timeout=10"));
    options.append(QStringLiteral("application_name=velquor"));
    db.setConnectOptions(options.join(u';'));
    if (!db.open())
        return failed(db.lastError().databaseText().trimmed().isEmpty()
                          ? db.lastError().text()
                          : db.lastError().databaseText().trimmed());
    if (Status st = sql::exec(db, QStringLiteral("SET client_min_messages = warning")); !st)
        return failed(st.error());

    auto ours = sql::scalar(db, QStringLiteral("SELECT to_regclass('velquor_schema') IS NOT NULL"));
    auto tables = sql::scalar(db, QStringLiteral("SELECT count(*) FROM information_schema.tables "
                                                 "WHERE table_schema = current_schema()"));
    // The error of the first query that failed is reported.
    if (!ours || !tables)
        return failed(ours ? tables.error() : ours.error());
    Status st = Status::success();
    // The marker table is checked first, so our own database is upgraded however many tables it
    // holds. Only a database without the marker is judged by its table count.
    if (ours->toBool())
        st = migrations::upgrade(db);
    else if (tables->toLongLong() > 0)
        st = Status::failure(QStringLiteral("这个数据库里已有别的数据表，不是本程序的数据库。"));
    else if (!create)
        st = Status::failure(QStringLiteral("数据库是空的：请先用“velquor-cli init”建立本程序的数据表。"));
    else
        st = createSchema(db);
    if (!st)
        return failed(st.error());
    return db;
}

Result<QSqlDatabase> open(const QString &path, const QString &connectionName, bool create,
                          data_file::Depth depth)
{
    // A missing file with create unset goes through checkDataFile, which reports it as Missing
    // instead of creating it.
    const bool exists = QFileInfo::exists(path);
    const data_file::Verdict verdict = exists || !create
                                           ? data_file::checkDataFile(path, data_file::Use::Write, depth)
                                           : data_file::checkNewDataFile(path);
    if (!verdict.ok())
        return verdict.status();
    QSqlDatabase db = addConnection(path, connectionName);
    if (!db.open()) {
        const data_file::Verdict failed = data_file::fromSqlError(path, db.lastError());
        close(connectionName);
        return failed.status();
    }
    Status st = configure(db, path);
    // Upgrading writes: a file opened after a look at its structure alone has every page read first.
    if (st && exists && depth == data_file::Depth::Structure)
        if (auto version = sql::scalar(db, QStringLiteral("PRAGMA user_version"));
            !version || version->toInt() < schema::currentVersion)
            st = version
                     ? data_file::checkDataFile(path, data_file::Use::Write, data_file::Depth::Pages).status()
                     : version.status();
    // SQLite created the missing file empty on open(), so it receives the schema; an existing file
    // is upgraded instead.
    if (st)
        st = exists ? migrations::upgrade(db) : createSchema(db);
    if (!st) {
        close(connectionName);
        // Only a file created by this call is removed; an existing file stays in place after any
        // failure.
        if (!exists)
            QFile::remove(path);
        return st;
    }
    return db;
}

Status optimize(const QSqlDatabase &db)
{
    // The server's autovacuum keeps its statistics.
    if (dialect::engineOf(db) == dialect::Engine::PostgreSQL)
        return Status::success();
    // A sampled analysis, so that a large file that has never been analysed does not hold the close.
    for (const char *statement :
         {"PRAGMA analysis_limit = 1000", "PRAGMA optimize", "PRAGMA analysis_limit = 0"})
        if (Status st = sql::exec(db, QString::fromLatin1(statement)); !st)
            return st;
    return Status::success();
}

void close(const QString &connectionName)
{
    {
        // The local copy must be gone before removeDatabase, which Qt otherwise reports as a
        // connection still in use; hence the inner block.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

Status reopen(const QString &connectionName)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isValid())
        return Status::failure(QStringLiteral("数据连接“%1”不存在。").arg(connectionName));
    db.close();
    // A server gets no file check, but the reconnected session loses its settings, so the notice
    // level is set again.
    if (dialect::engineOf(db) == dialect::Engine::PostgreSQL) {
        if (!db.open())
            return Status::failure(QStringLiteral("不能重新连接数据库服务器：%1").arg(db.lastError().text()));
        return sql::exec(db, QStringLiteral("SET client_min_messages = warning"));
    }
    const QString path = db.databaseName();
    // Its pages were read by whoever replaced it; the structure and the disk are checked again.
    if (const data_file::Verdict verdict =
            data_file::checkDataFile(path, data_file::Use::Write, data_file::Depth::Structure);
        !verdict.ok())
        return verdict.status();
    if (!db.open())
        return data_file::fromSqlError(path, db.lastError()).status();
    // A backup written by an earlier version is brought to the current schema like any file opened.
    if (Status st = configure(db, path); !st || !(st = migrations::upgrade(db))) {
        db.close();
        return st;
    }
    return Status::success();
}

} // namespace velquor::database
