#include "platform/components/directorypicker/directorylist.h"

#include "platform/storeclient/quadrelstore.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>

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

} // namespace

std::vector<CDirectoryList::Entry> CDirectoryList::Read(CMLibManager& manager, int userId, bool asUser)
{
    std::vector<Entry> out;
    QHash<int, QString> users, groups;
    // Only the columns the list shows: whole user rows are wide and hold what the picker has no use for.
    ReadSource([&] {
        using U = ZUsers::CMUserEntry;
        manager.GetUserEnum().ReadColumns({U::UserID, U::Name}, [&](const QSqlQuery& row) {
            users.insert(row.value(0).toInt(), row.value(1).toString());
        });
    });
    ReadSource([&] {
        using G = ZUsers::CMGroupEntry;
        manager.GetGroupEnum().ReadColumns({G::GroupID, G::Name}, [&](const QSqlQuery& row) {
            groups.insert(row.value(0).toInt(), row.value(1).toString());
        });
    });
    ReadSource([&] {
        using N = ZUsers::CMInternalNumberEntry;
        enum { Number, UserID, GroupID, IsFax, Hide };
        manager.GetInternalNumberEnum().ReadColumns({N::Number, N::UserID, N::GroupID, N::IsFaxNumber, N::Hide}, [&](const QSqlQuery& row) {
            if (row.value(IsFax).toInt() != 0 || (asUser && row.value(Hide).toInt() != 0))
                return;
            const QString number = row.value(Number).toString();
            if (!row.value(UserID).isNull()) {
                const auto user = users.constFind(row.value(UserID).toInt());
                if (user != users.constEnd())
                    out.push_back({*user, number, User});
            } else if (!row.value(GroupID).isNull()) {
                const auto group = groups.constFind(row.value(GroupID).toInt());
                if (group != groups.constEnd())
                    out.push_back({*group, number, Group});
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
