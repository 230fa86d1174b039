#pragma once
// CUserPhonebookFile: a user's own phonebook entries to and from a phonebook CSV file, the file
// chosen by the administrator. An import puts the file's entries in place of the user's entries
// in one transaction; a file that cannot be read changes nothing.
#include <QString>

class QWidget;
namespace ZConfigStore { class CMLibManager; }

class CUserPhonebookFile {
public:
    CUserPhonebookFile(ZConfigStore::CMLibManager& manager, int userId, QWidget* owner)
        : m_manager(manager), m_userId(userId), m_owner(owner) {}
    // Each asks for the file, then says how it went; false when cancelled or failed.
    bool Import();
    bool Export();
    // The same without asking for the file.
    bool ImportFrom(const QString& path);
    bool ExportTo(const QString& path);

private:
    void Tell(bool failed, const QString& text) const;

    ZConfigStore::CMLibManager& m_manager;
    int m_userId;
    QWidget* m_owner;
};
