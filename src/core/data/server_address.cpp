#include "core/data/server_address.h"

#include <QDir>
#include <QFile>
#include <QUrl>

namespace velquor::database {
namespace {

QString decoded(QStringView part)
{
    // Turns percent escapes back into characters through UTF-8, so "%40" becomes "@".
    return QUrl::fromPercentEncoding(part.toUtf8());
}

} // namespace

QString ServerAddress::describe() const
{
    // When no host is given, shows PGHOST, and when that is also empty, shows the local machine.
    QString shownHost = host;
    if (shownHost.isEmpty())
        shownHost = qEnvironmentVariable("PGHOST");
    if (shownHost.isEmpty())
        shownHost = QStringLiteral("本机");
    if (port > 0)
        shownHost += u':' + QString::number(port);
    // An empty database name is shown as "same as user".
    const QString shownDatabase = database.isEmpty() ? QStringLiteral("（与用户同名）") : database;
    return QStringLiteral("主机 %1，数据库 %2").arg(shownHost, shownDatabase);
}

bool isServerUrl(const QString &text)
{
    return text.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive) ||
           text.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive);
}

Result<ServerAddress> parseServerUrl(const QString &url)
{
    const auto bad = [&url](const QString &why) {
        return Status::failure(QStringLiteral("数据库地址“%1”不对：%2。").arg(url, why));
    };
    if (!isServerUrl(url))
        return bad(QStringLiteral("应以 postgresql:// 开头"));
    // The scheme check above guarantees that "://" is present, so the index is never -1 here.
    QStringView rest = QStringView(url).mid(url.indexOf(QStringLiteral("://")) + 3);
    QStringView query;
    // The query is cut off first, then the path, then the user part, so a "/" or "@" after "?"
    // cannot split the address.
    if (const qsizetype q = rest.indexOf(u'?'); q >= 0) {
        query = rest.mid(q + 1);
        rest = rest.left(q);
    }
    QStringView path;
    if (const qsizetype slash = rest.indexOf(u'/'); slash >= 0) {
        path = rest.mid(slash + 1);
        rest = rest.left(slash);
    }
    ServerAddress address;
    if (const qsizetype at = rest.lastIndexOf(u'@'); at >= 0) {
        const QStringView userInfo = rest.left(at);
        rest = rest.mid(at + 1);
        // The first colon splits the user from the password, so the password may contain colons.
        const qsizetype colon = userInfo.indexOf(u':');
        address.user = decoded(colon >= 0 ? userInfo.left(colon) : userInfo);
        if (colon >= 0)
            address.password = decoded(userInfo.mid(colon + 1));
    }
    if (rest.contains(u','))
        return bad(QStringLiteral("只能写一台服务器"));
    QStringView portText;
    // A bracketed IPv6 host is copied without percent-decoding, and any port follows the "]".
    if (rest.startsWith(u'[')) { // an IPv6 address
        const qsizetype close = rest.indexOf(u']');
        if (close < 0)
            return bad(QStringLiteral("IPv6 地址缺少“]”"));
        address.host = rest.mid(1, close - 1).toString();
        if (rest.mid(close + 1).startsWith(u':'))
            portText = rest.mid(close + 2);
    } else if (const qsizetype colon = rest.indexOf(u':'); colon >= 0) {
        address.host = decoded(rest.left(colon));
        portText = rest.mid(colon + 1);
    } else {
        address.host = decoded(rest);
    }
    address.database = decoded(path);
    const auto setPort = [&](QStringView text) {
        bool ok = false;
        const int port = text.toInt(&ok);
        if (!ok || port <= 0 || port > 65535)
            return false;
        address.port = port;
        return true;
    };
    if (!portText.isEmpty() && !setPort(portText))
        return bad(QStringLiteral("端口“%1”不是 1 到 65535 的数").arg(portText));
    for (QStringView pair : query.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(u'=');
        // Rejects both a pair without "=" and a pair with an empty key.
        if (eq <= 0)
            return bad(QStringLiteral("参数“%1”缺少“=”").arg(pair));
        const QString key = decoded(pair.left(eq));
        const QString value = decoded(pair.mid(eq + 1));
        // Query keys override what the address part set, and a later key wins over an earlier one;
        // unknown keys are kept in order in parameters.
        if (key == QStringLiteral("host") || key == QStringLiteral("hostaddr"))
            address.host = value;
        else if (key == QStringLiteral("port")) {
            if (!setPort(value))
                return bad(QStringLiteral("端口“%1”不是 1 到 65535 的数").arg(value));
        } else if (key == QStringLiteral("dbname"))
            address.database = value;
        else if (key == QStringLiteral("user"))
            address.user = value;
        else if (key == QStringLiteral("password"))
            address.password = value;
        else
            address.parameters.append({key, value});
    }
    return address;
}

// Chooses in this order: the explicit text, then VELQUOR_DATABASE, then the first "database" line
// of the settings file in dataDir. It returns empty when none of these gives a value or the file
// cannot be opened.
QString chooseDatabase(const QString &explicitUrl, const QString &dataDir)
{
    if (!explicitUrl.isEmpty())
        return explicitUrl;
    if (const QString fromEnvironment = qEnvironmentVariable("VELQUOR_DATABASE"); !fromEnvironment.isEmpty())
        return fromEnvironment;
    // Read by hand rather than with QSettings, which would split a value at its commas.
    QFile settings(QDir(dataDir).filePath(settingsFileName));
    if (!settings.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    while (!settings.atEnd()) {
        const QString line = QString::fromUtf8(settings.readLine()).trimmed();
        // Lines starting with "#" or ";" are comments.
        if (line.startsWith(u'#') || line.startsWith(u';'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        // The value is everything after the first "=", trimmed, so it may itself contain "=" and
        // commas.
        if (eq > 0 && line.left(eq).trimmed() == QStringLiteral("database"))
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

} // namespace velquor::database
