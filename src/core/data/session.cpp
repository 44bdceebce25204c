#include "data/session.h"

#include "data/data_folder.h"
#include "data/database.h"
#include "drafting/draft_header.h"
#include "drafting/draft_lines.h"
#include "register/register_list.h"

#include <QDir>
#include <QUuid>

namespace velquor {

Result<std::unique_ptr<Session>> Session::open(const Options &options)
{
    std::unique_ptr<Session> session(new Session);
    session->m_dataDir = data_folder::resolve(options.dataDir);
    session->m_clock = options.clock ? options.clock : std::make_shared<SystemClock>();
    if (options.create && !QDir().mkpath(session->m_dataDir))
        return Result<std::unique_ptr<Session>>::failure(
            QStringLiteral("不能创建数据文件夹“%1”。").arg(session->m_dataDir));
    session->m_connection = QStringLiteral("session-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto db = database::open(session->databasePath(), session->m_connection, options.create);
    if (!db) {
        session->m_connection.clear();
        return db.status();
    }
    if (Status st = session->reloadProfile(); !st)
        return st;
    session->m_draftHeader = new DraftHeader(session->db(), session.get());
    session->m_draftLines = new DraftLines(*session, session.get());
    session->m_registerList = std::make_unique<RegisterList>(*session);
    return session;
}

Session::~Session()
{
    // The models hold the connection; they go before it is closed.
    m_registerList.reset();
    qDeleteAll(children());
    if (!m_connection.isEmpty())
        database::close(m_connection);
}

QSqlDatabase Session::db() const
{
    return QSqlDatabase::database(m_connection, false);
}

QString Session::databasePath() const
{
    return data_folder::databasePath(m_dataDir);
}

Status Session::reloadProfile()
{
    auto profile = CompanyProfile::load(db());
    if (!profile)
        return profile.status();
    m_profile = *profile;
    emit profileChanged();
    return Status::success();
}

} // namespace velquor
