/*
 * Holds plain values in public fields that start at zero, false or empty, and offers read-only
 * getters over them. The list type adds only its own name to CMZList.
 */
#pragma once
// A least-cost-routing rate as the telephone server publishes it, and the list of them.
#include "platform/storeclient/cmzlist.h"
#include "platform/win/wintypes.h"

namespace ZConfigStore::ZAdmin {

class CMZClLCRRate {
public:
    unsigned get_ID() const { return id; }
    // The three text getters pass the stored QString through CMObject::AllocString on every call,
    // so two calls mean two allocations; the other getters return the member itself.
    wchar_t* get_NamePTR() const { return CMObject::AllocString(name); }
    wchar_t* get_ProviderNamePTR() const { return CMObject::AllocString(providerName); }
    wchar_t* get_DialCodePTR() const { return CMObject::AllocString(dialCode); }
    bool get_bEnabled() const { return enabled; }
    bool get_bRegistrationRequired() const { return registrationRequired; }
    bool get_bMobile() const { return mobile; }
    bool get_bFax() const { return fax; }
    bool get_bForeignCountries() const { return foreignCountries; }

    unsigned id = 0;
    QString name;
    QString providerName;
    QString dialCode;
    bool enabled = false;
    bool registrationRequired = false;
    bool mobile = false;
    bool fax = false;
    bool foreignCountries = false;
};

class CMZClLCRRateList : public CMZList<CMZClLCRRate> {};

} // namespace ZConfigStore::ZAdmin
