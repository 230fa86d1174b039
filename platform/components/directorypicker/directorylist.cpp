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
    ReadSource([&] {
        manager.GetUserEnum().ReadAll([&](const QSqlQuery& row) {
            users.insert(row.value(ZUsers::CMUserEntry::UserID).toInt(), row.value(ZUsers::CMUserEntry::Name).toString());
        });
    });
    ReadSource([&] {
        manager.GetGroupEnum().ReadAll([&](const QSqlQuery& row) {
            groups.insert(row.value(ZUsers::CMGroupEntry::GroupID).toInt(), row.value(ZUsers::CMGroupEntry::Name).toString());
        });
    });
    ReadSource([&] {
        using N = ZUsers::CMInternalNumberEntry;
        manager.GetInternalNumberEnum().ReadAll([&](const QSqlQuery& row) {
            if (row.value(N::IsFaxNumber).toInt() != 0 || (asUser && row.value(N::Hide).toInt() != 0))
                return;
            const QString number = row.value(N::Number).toString();
            if (!row.value(N::UserID).isNull()) {
                const auto user = users.constFind(row.value(N::UserID).toInt());
                if (user != users.constEnd())
                    out.push_back({*user, number, User});
            } else if (!row.value(N::GroupID).isNull()) {
                const auto group = groups.constFind(row.value(N::GroupID).toInt());
                if (group != groups.constEnd())
                    out.push_back({*group, number, Group});
            }
        });
    });
    ReadSource([&] {
        using P = ZAdmin::CMEditablePhonebookEntry;
        manager.GetEditablePhonebookEnum().ReadAll([&](const QSqlQuery& row) {
            if (asUser && row.value(P::Hide).toInt() != 0)
                return;
            out.push_back({row.value(P::Name).toString(), row.value(P::Number).toString(), Phonebook});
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
