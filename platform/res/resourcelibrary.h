#pragma once
// CResourceLibrary: an opened resource library (libquadrel_res.so) and its look-ups by type and id.
#include "platform/win/wintypes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <memory>

class CResourceLibrary {
public:
    ~CResourceLibrary();
    CResourceLibrary(const CResourceLibrary&) = delete;
    CResourceLibrary& operator=(const CResourceLibrary&) = delete;

    // Opens the library file; null with *error set when it can't be loaded.
    static std::unique_ptr<CResourceLibrary> Open(const QString& path, QString* error = nullptr);

    const QString& Path() const { return m_path; }
    HMODULE Handle() const { return m_handle; }

    // The version record: FALSE when the library has none or lacks the key.
    bool VersionValue(const QString& key, QString* value) const;

    // Look-ups by id; a missing id answers false/empty and names the id in LastError().
    bool LoadString(UINT id, QString* text) const;
    bool HasString(UINT id) const { return m_strings.contains(id); }
    QByteArray FormData(UINT templateId) const;
    bool HasForm(UINT templateId) const;
    // The template ids of the forms it holds, in order.
    QList<UINT> FormIds() const;
    QPixmap LoadBitmap(UINT id) const;
    QIcon LoadIcon(UINT id) const;
    QString LastError() const { return m_lastError; }

    // The process-wide library every LoadString, form and bitmap comes from (not owned).
    // Setting it also installs CString's string loader.
    static void SetCurrent(CResourceLibrary* library);
    static CResourceLibrary* Current();

private:
    CResourceLibrary() = default;
    bool ReadStrings(QString* error);
    QString FindFile(const QString& folder, UINT id, const QStringList& suffixes) const;
    void Fail(const QString& what, UINT id) const;

    QString m_path;
    HMODULE m_handle = nullptr;
    QString m_root;
    const char* const* m_record = nullptr;
    // Each text as its table holds it (UTF-8, escapes kept), made a QString when it is loaded: most
    // of the thousands of texts are never shown in a session. The views point into m_tables, or
    // into the library itself where its tables are stored uncompressed.
    QHash<UINT, QByteArrayView> m_strings;
    QList<QByteArray> m_tables;
    mutable QString m_lastError;
};

// AfxGetResourceHandle-style access to the current library's handle (null when none).
HMODULE AfxGetResourceHandle();
