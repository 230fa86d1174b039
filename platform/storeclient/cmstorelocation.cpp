/*
 * Converts a store's location between its text and its parts. Parse tells the two kinds apart by
 * their prefix and ToString writes either form.
 */
#include "platform/storeclient/cmstorelocation.h"
#include <QUrl>

namespace ZConfigStore {

std::optional<CMStoreLocation> CMStoreLocation::Parse(const QString& text)
{
    CMStoreLocation loc;
    if (text.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive)) {
        loc.kind = SQLite;
        // Seven is the length of the prefix: sqlite:/srv/a.db gives /srv/a.db.
        loc.path = text.mid(7);
        if (loc.path.isEmpty())
            return std::nullopt;
        return loc;
    }
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("postgresql") && url.scheme() != QLatin1String("postgres")))
        return std::nullopt;
    if (!url.password().isEmpty() || url.host().isEmpty())
        return std::nullopt;
    loc.kind = PostgreSQL;
    loc.host = url.host();
    loc.port = url.port(5432);
    // The URL's path begins with a slash: /store gives the database store, while /a/b keeps its
    // second slash and is refused below.
    loc.database = url.path().mid(1);
    loc.user = url.userName();
    if (loc.database.isEmpty() || loc.database.contains(u'/'))
        return std::nullopt;
    return loc;
}

CMStoreLocation CMStoreLocation::ForSQLite(const QString& path)
{
    CMStoreLocation loc;
    loc.kind = SQLite;
    loc.path = path;
    return loc;
}

QString CMStoreLocation::ToString() const
{
    if (kind == SQLite)
        return QStringLiteral("sqlite:") + path;
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    url.setHost(host);
    // The default port is left out, as Parse fills in 5432 for a URL without one.
    if (port != 5432)
        url.setPort(port);
    if (!user.isEmpty())
        url.setUserName(user);
    url.setPath(u'/' + database);
    return url.toString();
}

} // namespace ZConfigStore
