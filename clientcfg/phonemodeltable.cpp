/*
 * Serves a fixed table of desk phone models, both as a whole list and through a linear search that
 * turns a display name into a type code.
 */
#include "clientcfg/phonemodeltable.h"

namespace {
const PhoneModel kModels[] = {
    {L"KD20", L"ZuzedezAzeru KD20"},   {L"officedesk", L"ZuzedezAzeru KD60"}, {L"KD10", L"Deskline 2 entry"},
    {L"KD21", L"Deskline 2 economy"},  {L"KD22", L"Deskline 2 standard"},     {L"KD30", L"Deskline 2 advance"},
    {L"KD41", L"Deskline 3 economy"},  {L"KD42", L"Deskline 3 standard"},     {L"KD50", L"Deskline 3 advance"},
    {L"KD23", L"Deskline 2 compact"},  {L"KD43", L"Deskline 3 compact"},      {L"KD71", L"Panorel 40"},
    {L"KD72", L"Panorel 60"},          {L"KD73", L"Panorel 80"},
};
} // namespace

std::span<const PhoneModel> CPhoneModelTable::Rows()
{
    // The span points into static storage, so it stays valid for the whole run and nobody has to
    // free it.
    return kModels;
}

CString CPhoneModelTable::TypeCodeOf(const CString& displayName)
{
    for (const PhoneModel& model : kModels)
        if (displayName == model.DisplayName) return CString(model.TypeCode);
    return CString(L"unknown");
}
