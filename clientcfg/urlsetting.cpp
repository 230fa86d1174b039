/*
 * Copies a URL key's settings and moves its four text fields to and from a profile section; the
 * image fields are copied between objects but never stored.
 */
#include "clientcfg/urlsetting.h"

#include "clientcfg/profilesection.h"

void CUrlSetting::Copy(const CUrlSetting* other)
{
    if (!other || other == this) return;
    CommandLine = other->CommandLine;
    CurrentDirectory = other->CurrentDirectory;
    Title = other->Title;
    UserBitmap = other->UserBitmap;
    ImageChanged = other->ImageChanged;
    ImageFile = other->ImageFile;
    ImageNumber = other->ImageNumber;
}

BOOL CUrlSetting::WriteProfile(CProfileSection* section) const
{
    section->SetString(L"CommandLine", CommandLine);
    section->SetString(L"CurrentDirectory", CurrentDirectory);
    section->SetString(L"Title", Title);
    section->SetString(L"UserBitmap", UserBitmap);
    return TRUE;
}

BOOL CUrlSetting::ReadProfile(const CProfileSection* section)
{
    // The empty default clears a field whose entry is missing, so no text of an earlier read
    // survives.
    section->GetString(L"CommandLine", L"", CommandLine);
    section->GetString(L"CurrentDirectory", L"", CurrentDirectory);
    section->GetString(L"Title", L"", Title);
    section->GetString(L"UserBitmap", L"", UserBitmap);
    // The section holds nothing about these three, so they return to their initial values.
    ImageFile.Empty();
    ImageNumber = 0;
    ImageChanged = 1;
    return TRUE;
}
