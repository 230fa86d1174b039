#pragma once
// Registry scripts in the registrar's syntax, applied to our registry:
//   HKCR { NoRemove CLSID { ForceRemove {guid} = s 'Name' { InprocServer32 = s '%MODULE%'
//          { val ThreadingModel = s 'Apartment' } } } }
// Root keys HKCR (kept under HKEY_LOCAL_MACHINE\Software\Classes), HKCU and HKLM; values s (text),
// d (number), b (hex bytes), m (text list); key flags NoRemove, ForceRemove and Delete.
#include "platform/win/registry.h"

#include <QHash>
#include <QString>

class CRegistrar {
public:
    void AddReplacement(const QString& name, const QString& value) { m_replacements.insert(name.toUpper(), value); }
    HRESULT Register(const QString& script) { return Run(script, true); }
    HRESULT Unregister(const QString& script) { return Run(script, false); }
    // Parse errors are reported here (a failed call leaves the registry as it was before the
    // failing key).
    const QString& LastError() const { return m_error; }

private:
    HRESULT Run(const QString& script, bool doRegister);
    QHash<QString, QString> m_replacements;
    QString m_error;
};

// Deletes a key with everything below it. Stops at the first subkey that cannot be deleted and
// returns that error, so a protected key never makes it loop.
LSTATUS RecurseDeleteKey(HKEY parent, LPCWSTR subKey);
