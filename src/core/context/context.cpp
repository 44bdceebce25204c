#include "core/context/context.h"

#include "core/data/data_folder.h"
#include "core/data/database.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace velquor {

Context::~Context()
{
    if (m_pageCheck.valid())
        m_pageCheck.wait();
    if (!m_connection.isEmpty())
        database::close(m_connection);
}

Status Context::openData(const Options &options)
{
    m_dataDir = data_folder::resolve(options.dataDir);
    m_clock = options.clock ? options.clock : std::make_shared<SystemClock>();
    if (options.create && !QDir().mkpath(m_dataDir))
        return Status::failure(QStringLiteral("不能创建数据文件夹“%1”。").arg(m_dataDir));
    const QString connection = QStringLiteral("session-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString path = databasePath();
    const bool exists = QFileInfo::exists(path);
    const auto depth = options.checkPagesInBackground ? data_file::Depth::Structure : data_file::Depth::Pages;
    auto db = database::open(path, connection, options.create, depth);
    if (!db)
        return db.status();
    m_connection = connection;
    // A file just created has nothing to read; one checked in full needs no second look.
    if (exists && options.checkPagesInBackground)
        m_pageCheck = std::async(std::launch::async, [path] {
            return data_file::checkDataFile(path, data_file::Use::Read, data_file::Depth::Pages);
        });
    else
        m_pageVerdict = data_file::Verdict();
    return reloadProfile();
}

Status Context::fileCheck()
{
    if (!m_pageVerdict)
        m_pageVerdict = m_pageCheck.get();
    return m_pageVerdict->status();
}

QSqlDatabase Context::db() const
{
    return QSqlDatabase::database(m_connection, false);
}

QString Context::databasePath() const
{
    return data_folder::databasePath(m_dataDir);
}

Status Context::reloadProfile()
{
    auto profile = CompanyProfile::load(db());
    if (!profile)
        return profile.status();
    m_profile = *profile;
    return Status::success();
}

} // namespace velquor
