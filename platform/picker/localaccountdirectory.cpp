/*
 * Names are resolved through the system's user and group databases, and numeric ids leave as SID
 * strings built on a fixed prefix. A search by name tries one or two spellings, user before group,
 * and builds the SID from the id it finds; a search by SID parses the id back out and asks for its
 * name. Both searches and the listing shape their entries in EntryFor. The searches use the
 * reentrant calls through lookUp, while the listing walks the process-wide cursors of getpwent and
 * getgrent.
 */
#include "platform/picker/localaccountdirectory.h"

#include <QRegularExpression>
#include <QSysInfo>
#include <cerrno>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {
const QString kUserPrefix = QStringLiteral("S-1-22-1-");
const QString kGroupPrefix = QStringLiteral("S-1-22-2-");

// One NSS look-up (a getpw*_r / getgr*_r call) with a buffer that grows as the entry needs;
// the entry's texts live in that buffer, so it is read inside.
template <typename Entry, typename Call, typename Read>
bool lookUp(Call call, Read read)
{
    std::vector<char> buffer(4096);
    for (int attempt = 0; attempt < 6; ++attempt) {
        Entry entry{};
        Entry* result = nullptr;
        const int rc = call(&entry, buffer.data(), buffer.size(), &result);
        // ERANGE means the buffer was too small for the entry. The sizes tried run from 4096
        // bytes, times four each round, to 4194304 on the sixth; an entry that needs still more
        // counts as not found.
        if (rc == ERANGE) {
            buffer.resize(buffer.size() * 4);
            continue;
        }
        // A zero rc with a null result is how these calls report that no entry exists. Errors end
        // the same way, so callers can't tell the two apart.
        if (rc != 0 || !result)
            return false;
        read(entry);
        return true;
    }
    return false;
}

bool userByName(const QByteArray& name, unsigned int* uid, QString* canonical)
{
    // The key is bound as the first argument, which leaves entry, buffer, size and result in the
    // order lookUp passes them.
    return lookUp<passwd>(std::bind_front(getpwnam_r, name.constData()), [&](const passwd& pw) {
        *uid = pw.pw_uid;
        *canonical = QString::fromLocal8Bit(pw.pw_name);
    });
}

bool groupByName(const QByteArray& name, unsigned int* gid, QString* canonical)
{
    return lookUp<group>(std::bind_front(getgrnam_r, name.constData()), [&](const group& gr) {
        *gid = gr.gr_gid;
        *canonical = QString::fromLocal8Bit(gr.gr_name);
    });
}

bool userById(unsigned int uid, QString* name)
{
    return lookUp<passwd>(std::bind_front(getpwuid_r, static_cast<uid_t>(uid)),
                          [&](const passwd& pw) { *name = QString::fromLocal8Bit(pw.pw_name); });
}

bool groupById(unsigned int gid, QString* name)
{
    return lookUp<group>(std::bind_front(getgrgid_r, static_cast<gid_t>(gid)),
                         [&](const group& gr) { *name = QString::fromLocal8Bit(gr.gr_name); });
}
} // namespace

CLocalAccountDirectory* CLocalAccountDirectory::Instance()
{
    static CLocalAccountDirectory directory;
    return &directory;
}

CString CLocalAccountDirectory::ComputerName()
{
    QString host = QSysInfo::machineHostName();
    // Only the part before the first dot is kept: "desk7.office.lan" gives "desk7".
    return CString(host.section(u'.', 0, 0));
}

CString CLocalAccountDirectory::UserSid(unsigned int uid)
{
    return CString(kUserPrefix + QString::number(uid));
}

CString CLocalAccountDirectory::GroupSid(unsigned int gid)
{
    return CString(kGroupPrefix + QString::number(gid));
}

// Reads back what UserSid and GroupSid write: "S-1-22-1-1000" gives group FALSE and id 1000.
// Either output may be null, and neither is touched on FALSE.
BOOL CLocalAccountDirectory::ParseSid(const CString& sid, BOOL* group, unsigned int* id)
{
    static const QRegularExpression form(QStringLiteral("^S-1-22-([12])-([0-9]{1,10})$"));
    const QRegularExpressionMatch m = form.match(sid.q());
    if (!m.hasMatch())
        return FALSE;
    bool ok = false;
    const qulonglong value = m.captured(2).toULongLong(&ok);
    // Ten digits can exceed 32 bits, hence the wider type and this limit. 4294967295 is refused
    // too, because as a uid or gid it is -1, which stands for no id.
    if (!ok || value > 0xFFFFFFFEull)
        return FALSE;
    if (group)
        *group = m.captured(1) == QLatin1String("2") ? TRUE : FALSE;
    if (id)
        *id = static_cast<unsigned int>(value);
    return TRUE;
}

AccountEntry CLocalAccountDirectory::EntryFor(const QString& systemName, BOOL group)
{
    AccountEntry e;
    e.group = group;
    // A name qualified by its domain ("name@domain", as SSSD writes it) belongs to that domain.
    const qsizetype at = systemName.lastIndexOf(u'@');
    // Both sides of the last @ must be non-empty: "anna@corp" splits into anna and corp, while
    // "@corp" and "anna@" stay whole as local names.
    if (at > 0 && at + 1 < systemName.size()) {
        e.name = CString(systemName.left(at));
        e.domain = CString(systemName.mid(at + 1));
        e.local = FALSE;
    } else {
        e.name = CString(systemName);
        e.domain = ComputerName();
        e.local = TRUE;
    }
    return e;
}

std::vector<AccountEntry> CLocalAccountDirectory::ListAccounts(BOOL withGroups, std::size_t maxCount)
{
    std::vector<AccountEntry> out;
    setpwent();
    // The limit covers users and groups together, and users come first: with maxCount 100 and 100
    // users, no group is listed.
    while (out.size() < maxCount) {
        passwd* pw = getpwent();
        if (!pw)
            break;
        out.push_back(EntryFor(QString::fromLocal8Bit(pw->pw_name), FALSE));
    }
    endpwent();
    if (withGroups) {
        setgrent();
        while (out.size() < maxCount) {
            group* gr = getgrent();
            if (!gr)
                break;
            out.push_back(EntryFor(QString::fromLocal8Bit(gr->gr_name), TRUE));
        }
        endgrent();
    }
    return out;
}

BOOL CLocalAccountDirectory::FindAccount(const CString& accountName, AccountEntry* entry, CString* sid)
{
    const QString text = accountName.q().trimmed();
    // An embedded null would end the key early in the C calls, so that a different, shorter name
    // would be looked up.
    if (text.isEmpty() || text.contains(QChar(0)))
        return FALSE;
    // The forms the name may take, as the system may know it.
    QStringList candidates{text};
    const qsizetype slash = text.indexOf(u'\\');
    if (slash >= 0) {
        const QString domain = text.left(slash);
        const QString name = text.mid(slash + 1);
        if (name.isEmpty() || name.contains(u'\\'))
            return FALSE;
        candidates.clear();
        // An empty domain, "." or this computer's name means the bare name. Otherwise "CORP\anna"
        // is tried as "anna@CORP" first and then as typed.
        if (domain.isEmpty() || domain == QLatin1String(".")
            || domain.compare(ComputerName().q(), Qt::CaseInsensitive) == 0)
            candidates << name;
        else
            candidates << name + u'@' + domain << text;
    }
    for (const QString& candidate : candidates) {
        const QByteArray key = candidate.toLocal8Bit();
        unsigned int id = 0;
        QString canonical;
        // A name borne by both a user and a group resolves to the user. The entry is built from
        // the name the system returned, not from the spelling typed.
        if (userByName(key, &id, &canonical)) {
            if (entry)
                *entry = EntryFor(canonical, FALSE);
            if (sid)
                *sid = UserSid(id);
            return TRUE;
        }
        if (groupByName(key, &id, &canonical)) {
            if (entry)
                *entry = EntryFor(canonical, TRUE);
            if (sid)
                *sid = GroupSid(id);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CLocalAccountDirectory::FindSid(const CString& sid, AccountEntry* entry)
{
    BOOL group = FALSE;
    unsigned int id = 0;
    if (!ParseSid(sid, &group, &id))
        return FALSE;
    QString name;
    if (!(group ? groupById(id, &name) : userById(id, &name)))
        return FALSE;
    if (entry)
        *entry = EntryFor(name, group);
    return TRUE;
}
