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
    if (!m_connection.isEmpty()) {
        // Fresh statistics are an optimisation: a failure here changes nothing the user sees.
        if (!m_onlyReads) [[maybe_unused]]
            const Status optimized = database::optimize(db());
        database::close(m_connection);
    }
}

Status Context::openData(const Options &options)
{
    m_dataDir = data_folder::resolve(options.dataDir);
    m_clock = options.clock ? options.clock : std::make_shared<SystemClock>();
    if (options.create && !QDir().mkpath(m_dataDir))
        return Status::failure(QStringLiteral("不能创建数据文件夹“%1”。").arg(m_dataDir));
    const QString connection =
        QStringLiteral("session-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (const QString url = database::chooseDatabase(options.database, m_dataDir); !url.isEmpty()) {
        auto address = database::parseServerUrl(url);
        if (!address)
            return address.status();
        auto db = database::openServer(*address, connection, options.create);
        if (!db)
            return db.status();
        m_connection = connection;
        m_server = *address;
        // The server keeps its own pages sound; there is no file here to check.
        m_pageVerdict = data_file::Verdict();
        return reloadProfile();
    }
    const QString path = databasePath();
    const bool exists = QFileInfo::exists(path);
    m_onlyReads = options.onlyReads;
    const auto depth = options.checkPagesInBackground || options.onlyReads ? data_file::Depth::Structure
                                                                           : data_file::Depth::Pages;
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

Status Context::reopenData(const std::function<Status()> &whileClosed)
{
    // The background check of the pages holds a connection of its own: it ends first. A damaged
    // current file is no reason to stop, it is what a restore may mend.
    [[maybe_unused]] const Status current = fileCheck();
    // A file is swapped while nobody holds it; a server's data is replaced through the connection.
    if (!onServer())
        db().close();
    const Status outcome = whileClosed ? whileClosed() : Status::success();
    if (Status st = database::reopen(m_connection); !st)
        return outcome ? st : Status::failure(outcome.error() + u'\n' + st.error());
    // A restored file was checked in full before it took the old one's place.
    if (outcome)
        m_pageVerdict = data_file::Verdict();

    QStringList errors;
    if (Status st = reloadProfile(); !st)
        errors.append(st.error());
    if (m_user.rowId != 0) {
        const auto list = users::all(db());
        if (!list)
            errors.append(list.error());
        const auto key = [](const QString &name) { return name.trimmed().toUpper(); };
        User kept;
        for (const User &u : list ? *list : QList<User>())
            if (key(u.name) == key(m_user.name)) {
                kept = u;
                break;
            }
        m_user = kept;
    }
    if (!outcome)
        return outcome;
    return errors.isEmpty() ? Status::success() : Status::failure(errors.join(u'\n'));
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
    if (m_server)
        return {};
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
