#pragma once
// CServerListSource: the server list component behind the server selection wizard. It offers the
// names of the store client's server directory and of the servers used recently, a count and
// then the names 1 to n, each name once (compared without regard to case).
#include <QString>
#include <QStringList>

class CServerListSource {
public:
    // Reads the directory and the recent list now.
    CServerListSource();
    int GetCount() const { return static_cast<int>(m_names.size()); }
    // Name i, 1 to count; empty outside.
    QString GetItem(int index) const;

    // Puts a name at the front of the recent list (at most kMaxRecent are kept).
    static void AddRecent(const QString& name);
    static QStringList Recent();
    static constexpr int kMaxRecent = 10;

private:
    QStringList m_names;
};
