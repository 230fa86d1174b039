#include "platform/components/directorypicker/directorylist.h"

#include "platform/storeclient/quadrelstore.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>
#include <utility>

using namespace ZConfigStore;

namespace {

// Runs one source's read; a source refused by the administrator's rights is left out.
template <typename F> void ReadSource(F&& read)
{
    try {
        read();
    } catch (const CMZSecurityException&) {
    }
}

// Names by ID for the numbers' owners. IDs of a store are nearly dense, so a table indexed by ID
// serves the lookup of every number without hashing; sparse IDs fall back to a hash. Both point
// into the names as read: indexing moves no name.
class CDirectoryOwnerNames {
public:
    void Add(int id, QString name) { m_read.emplace_back(id, std::move(name)); }
    void Index()
    {
        if (m_read.empty())
            return;
        const auto [low, high] = std::minmax_element(m_read.begin(), m_read.end(),
                                                     [](const auto& a, const auto& b) { return a.first < b.first; });
        const qint64 span = qint64(high->first) - low->first + 1;
        if (span <= 4 * qint64(m_read.size()) + 1024) {
            m_base = low->first;
            m_byOffset.assign(static_cast<size_t>(span), nullptr);
            for (const auto& [id, name] : m_read)
                m_byOffset[static_cast<size_t>(id - m_base)] = &name;
        } else {
            m_byId.reserve(static_cast<qsizetype>(m_read.size()));
            for (const auto& [id, name] : m_read)
                m_byId.insert(id, &name);
        }
    }
    const QString* Find(int id) const
    {
        if (!m_byOffset.empty()) {
            const qint64 at = qint64(id) - m_base;
            return at < 0 || at >= qint64(m_byOffset.size()) ? nullptr : m_byOffset[static_cast<size_t>(at)];
        }
        return m_byId.value(id, nullptr);
    }
    size_t Count() const { return m_read.size(); }

private:
    std::vector<std::pair<int, QString>> m_read;
    int m_base = 0;
    std::vector<const QString*> m_byOffset;
    QHash<int, const QString*> m_byId;
};

} // namespace

std::vector<CDirectoryList::Entry> CDirectoryList::Read(CMLibManager& manager, int userId, bool asUser)
{
    std::vector<Entry> out;
    CDirectoryOwnerNames users, groups;
    // Only the columns the list shows: whole user rows are wide and hold what the picker has no use for.
    ReadSource([&] {
        using U = ZUsers::CMUserEntry;
        manager.GetUserEnum().ReadColumns({U::UserID, U::Name}, [&](const QSqlQuery& row) {
            users.Add(row.value(0).toInt(), row.value(1).toString());
        }, CMOrderByList::Any());
    });
    ReadSource([&] {
        using G = ZUsers::CMGroupEntry;
        manager.GetGroupEnum().ReadColumns({G::GroupID, G::Name}, [&](const QSqlQuery& row) {
            groups.Add(row.value(0).toInt(), row.value(1).toString());
        }, CMOrderByList::Any());
    });
    users.Index();
    groups.Index();
    // Most owners have one number: room for that many entries spares the list's regrowth.
    out.reserve(users.Count() + groups.Count());
    ReadSource([&] {
        using N = ZUsers::CMInternalNumberEntry;
        enum { Number, UserID, GroupID };
        // Fax numbers, and for the user's view hidden ones, are left out by the store.
        std::vector<std::pair<int, int>> shown{{N::IsFaxNumber, 0}};
        if (asUser)
            shown.emplace_back(N::Hide, 0);
        manager.GetInternalNumberEnum().ReadColumnsWhere({N::Number, N::UserID, N::GroupID}, shown, [&](const QSqlQuery& row) {
            if (const QVariant userId = row.value(UserID); !userId.isNull()) {
                if (const QString* user = users.Find(userId.toInt()))
                    out.push_back({*user, row.value(Number).toString(), User});
            } else if (const QVariant groupId = row.value(GroupID); !groupId.isNull()) {
                if (const QString* group = groups.Find(groupId.toInt()))
                    out.push_back({*group, row.value(Number).toString(), Group});
            }
        });
    });
    ReadSource([&] {
        using P = ZAdmin::CMEditablePhonebookEntry;
        enum { Name, Number, Hide };
        manager.GetEditablePhonebookEnum().ReadColumns({P::Name, P::Number, P::Hide}, [&](const QSqlQuery& row) {
            if (asUser && row.value(Hide).toInt() != 0)
                return;
            out.push_back({row.value(Name).toString(), row.value(Number).toString(), Phonebook});
        });
    });
    if (userId > 0)
        ReadSource([&] {
            ZUsers::CMUserPhonebookEnum own = manager.GetUserPhonebookEnum();
            own.ExecuteUserFilter(userId);
            while (own.MoveNext()) {
                ZUsers::CMUserPhonebookEntry e = own.GetCurrentObject();
                out.push_back({e.Data()->Value(ZUsers::CMUserPhonebookEntry::Name).toString(),
                               e.Data()->Value(ZUsers::CMUserPhonebookEntry::Number).toString(), Personal});
            }
        });
    return out;
}

QRegularExpression CDirectoryList::FilterExpression(const QString& pattern)
{
    QString expression;
    for (const QChar c : pattern) {
        if (c == u'%')
            expression += QLatin1String(".*");
        else if (c == u'_')
            expression += u'.';
        else
            expression += QRegularExpression::escape(QString(c));
    }
    if (expression.isEmpty())
        expression = QStringLiteral(".*");
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}
