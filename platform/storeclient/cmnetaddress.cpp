/*
 * Reads and compares IP address texts through a table of two functions that a separately loaded
 * library hands over. Parse and BothAddresses both go through Entries; without the library they
 * return false, the same answer as for a text that is no address.
 */
#include "platform/storeclient/cmnetaddress.h"

#include "platform/win/module.h"

#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>

const SCMNetAddressEntries* CMNetAddress::Entries()
{
    // The static keeps a null too, so a failed load is not tried again. The library stays open
    // because the table and its functions live in it.
    static const SCMNetAddressEntries* const entries = [] {
        using EntryFn = const SCMNetAddressEntries* (*)();
        // It lies beside the store library.
        const QString self = QString::fromStdWString(ModulePathOf(reinterpret_cast<const void*>(&CMNetAddress::Entries)));
        const QByteArray path = QFileInfo(self).dir().filePath(QString::fromLatin1(kNetAddressLibrary)).toLocal8Bit();
        void* library = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!library) qWarning("The address library %s does not load: %s", path.constData(), dlerror());
        const auto entry = library ? reinterpret_cast<EntryFn>(dlsym(library, kNetAddressEntry)) : nullptr;
        return entry ? entry() : nullptr;
    }();
    return entries;
}

bool CMNetAddress::Parse(const QString& text, QString* canonical, bool* isIPv6)
{
    // The library writes through both pointers, so locals take the results and the caller's
    // variables change only on success.
    QString parsedText;
    bool parsedV6 = false;
    const SCMNetAddressEntries* entries = Entries();
    if (!entries || !entries->parse(text, &parsedText, &parsedV6)) return false;
    if (canonical) *canonical = parsedText;
    if (isIPv6) *isIPv6 = parsedV6;
    return true;
}

bool CMNetAddress::BothAddresses(const QString& a, const QString& b, bool* equal)
{
    const SCMNetAddressEntries* entries = Entries();
    return entries && entries->bothAddresses(a, b, equal);
}
