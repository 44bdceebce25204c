#include "data/database.h"

#include "data/schema.h"
#include "data/sql.h"
#include "data/transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QUuid>

namespace velquor::database {
namespace {

QString notOurFile(const QString &path)
{
    return QStringLiteral("文件“%1”不是本程序的数据文件，未打开。").arg(QFileInfo(path).absoluteFilePath());
}

bool hasSqliteHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(16) == QByteArray("SQLite format 3\0", 16);
}

Status checkTables(const QSqlDatabase &db, const QString &path)
{
    auto names = sql::rows(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    if (!names)
        return Status::failure(notOurFile(path) + u'\n' + names.error());
    QSet<QString> present;
    for (const QVariantMap &row : *names)
        present.insert(row.value(QStringLiteral("name")).toString().toLower());
    for (const QString &required : schema::requiredTables())
        if (!present.contains(required.toLower()))
            return Status::failure(notOurFile(path));
    auto version = sql::scalar(db, QStringLiteral("PRAGMA user_version"));
    if (version && version->toInt() > schema::currentVersion)
        return Status::failure(QStringLiteral("数据文件“%1”由更新版本的程序写入，本程序不能打开。").arg(path));
    return Status::success();
}

Status insertInitialData(const QSqlDatabase &db)
{
    const QStringList statements = {
        QStringLiteral("INSERT INTO usertable (用户, 密码, 职务, 权限, 提示) VALUES ('A', '', '', '管理', 0)"),
        QStringLiteral("INSERT INTO usertable (用户, 密码, 职务, 权限, 提示) VALUES ('B', '', '', '操作', 0)"),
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

Status configure(const QSqlDatabase &db)
{
    for (const char *pragma : {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL", "PRAGMA foreign_keys = OFF"})
        if (Status st = sql::exec(db, QString::fromLatin1(pragma)); !st)
            return st;
    return Status::success();
}

QSqlDatabase addConnection(const QString &path, const QString &connectionName, bool readOnly)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000");
    if (readOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    db.setConnectOptions(options);
    return db;
}

} // namespace

Status validateFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return Status::failure(QStringLiteral("找不到数据文件“%1”。").arg(path));
    if (info.size() == 0 || !hasSqliteHeader(path))
        return Status::failure(notOurFile(path));
    const QString name = QStringLiteral("validate-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    Status result = Status::success();
    {
        QSqlDatabase db = addConnection(path, name, true);
        if (!db.open())
            result = Status::failure(notOurFile(path) + u'\n' + db.lastError().text());
        else
            result = checkTables(db, path);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

Status createSchema(const QSqlDatabase &db)
{
    WriteTransaction tx(db);
    if (Status st = tx.begin(); !st)
        return st;
    for (const QString &statement : schema::createStatements())
        if (Status st = sql::exec(db, statement); !st)
            return Status::failure(st.error() + u'\n' + statement);
    if (Status st = insertInitialData(db); !st)
        return st;
    if (Status st = sql::exec(db, QStringLiteral("PRAGMA application_id = %1").arg(schema::applicationId)); !st)
        return st;
    if (Status st = sql::exec(db, QStringLiteral("PRAGMA user_version = %1").arg(schema::currentVersion)); !st)
        return st;
    return tx.commit();
}

Result<QSqlDatabase> open(const QString &path, const QString &connectionName, bool create)
{
    const bool exists = QFileInfo::exists(path);
    if (!exists && !create)
        return Result<QSqlDatabase>::failure(QStringLiteral("找不到数据文件“%1”。").arg(path));
    if (exists)
        if (Status st = validateFile(path); !st)
            return st;
    QSqlDatabase db = addConnection(path, connectionName, false);
    if (!db.open()) {
        const QString error = db.lastError().text();
        close(connectionName);
        return Result<QSqlDatabase>::failure(QStringLiteral("不能打开数据文件“%1”：%2").arg(path, error));
    }
    Status st = configure(db);
    if (st && !exists)
        st = createSchema(db);
    if (!st) {
        close(connectionName);
        if (!exists)
            QFile::remove(path);
        return st;
    }
    return db;
}

void close(const QString &connectionName)
{
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

} // namespace velquor::database
