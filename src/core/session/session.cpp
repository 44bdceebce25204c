#include "core/session/session.h"

#include "core/data/data_folder.h"
#include "core/data/database.h"
#include "core/drafting/draft_header.h"
#include "core/drafting/draft_lines.h"
#include "core/register/register_list.h"

#include <QDir>
#include <QFileInfo>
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
    const QString path = session->databasePath();
    const bool exists = QFileInfo::exists(path);
    const auto depth = options.checkPagesInBackground ? data_file::Depth::Structure : data_file::Depth::Pages;
    auto db = database::open(path, session->m_connection, options.create, depth);
    if (!db) {
        session->m_connection.clear();
        return db.status();
    }
    // A file just created has nothing to read; one checked in full needs no second look.
    if (exists && options.checkPagesInBackground)
        session->m_pageCheck = std::async(std::launch::async, [path] {
            return data_file::checkDataFile(path, data_file::Use::Read, data_file::Depth::Pages);
        });
    else
        session->m_pageVerdict = data_file::Verdict();
    if (Status st = session->reloadProfile(); !st)
        return st;
    session->m_draftHeader = new DraftHeader(session->db(), session.get());
    session->m_draftLines = new DraftLines(*session, session.get());
    session->m_registerList = std::make_unique<RegisterList>(*session);
    return session;
}

Session::~Session()
{
    if (m_pageCheck.valid())
        m_pageCheck.wait();
    // The models hold the connection; they go before it is closed.
    m_registerList.reset();
    qDeleteAll(children());
    if (!m_connection.isEmpty())
        database::close(m_connection);
}

Status Session::fileCheck()
{
    if (!m_pageVerdict)
        m_pageVerdict = m_pageCheck.get();
    return m_pageVerdict->status();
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
