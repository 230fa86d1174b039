#include "platform/storeclient/cmnetaddress.h"

#include <QtGlobal>
#include <dlfcn.h>

const SCMNetAddressEntries* CMNetAddress::Entries()
{
    static const SCMNetAddressEntries* const entries = [] {
        using EntryFn = const SCMNetAddressEntries* (*)();
        void* library = dlopen(kNetAddressLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!library) qWarning("The address library %s does not load: %s", kNetAddressLibrary, dlerror());
        const auto entry = library ? reinterpret_cast<EntryFn>(dlsym(library, kNetAddressEntry)) : nullptr;
        return entry ? entry() : nullptr;
    }();
    return entries;
}

bool CMNetAddress::Parse(const QString& text, QString* canonical, bool* isIPv6)
{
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
