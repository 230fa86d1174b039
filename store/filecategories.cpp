/*
 * Keeps one fixed table of file categories and answers lookups on it, by key for the display text
 * and by extension for the category. Item numbers are 1-based positions in that table, so its row
 * order ties Fits, FirstFitting and Other together. ExtensionOf yields the dotted form that Fits
 * compares.
 */
#include "store/filecategories.h"

#include "store/storeids.h"

const wchar_t* const CFileCategories::FaxAttachments = L"FaxAttachments";

const std::vector<CFileCategories::Item>& CFileCategories::Items()
{
    // Other has to stay last, at position 13: FirstFitting tries only the rows before it.
    static const std::vector<Item> items{
        {L"RingTones", IDS_CATEGORY_RINGTONES, L".wav"},
        {L"CallRoutingScripts", IDS_CATEGORY_CALL_ROUTING_SCRIPTS, L".srb;.rse;.ase;.vbs;.dat"},
        {L"Bitmaps", IDS_CATEGORY_BITMAPS, L".bmp"},
        {L"Announcements", IDS_CATEGORY_ANNOUNCEMENTS, L".wav"},
        {L"HoldMusic", IDS_CATEGORY_HOLD_MUSIC, L".wav"},
        {L"SystemAnnouncements", IDS_CATEGORY_SYSTEM_ANNOUNCEMENTS, L".wav"},
        {L"SampleAnnouncements", IDS_CATEGORY_SAMPLE_ANNOUNCEMENTS, L".wav"},
        {L"Skins", IDS_CATEGORY_SKINS, L".cab"},
        {L"SampleScripts", IDS_CATEGORY_SAMPLE_SCRIPTS, L".srb;.rse;.ase;.vbs;.dat"},
        {L"FaxCoverPages", IDS_CATEGORY_FAX_COVER_PAGES, L".txt"},
        {L"FaxCoverGraphics", IDS_CATEGORY_FAX_COVER_GRAPHICS, L".pcx"},
        {L"FaxLetterhead", IDS_CATEGORY_FAX_LETTERHEAD, L".pcx"},
        {L"Other", IDS_CATEGORY_OTHER, nullptr},
    };
    return items;
}

UINT CFileCategories::ScopeTextId(int scope)
{
    switch (scope) {
    case 1: return IDS_FILES_SCOPE_USER;
    case 2: return IDS_FILES_SCOPE_USER_SHARED;
    case 64: return IDS_FILES_SCOPE_SERVER;
    case 128: return IDS_FILES_SCOPE_SERVER_SHARED;
    default: return 0;
    }
}

CString CFileCategories::DisplayName(const CString& key)
{
    for (const Item& item : Items()) {
        if (key.CompareNoCase(item.key) != 0)
            continue;
        CString text;
        // If the text resource does not load, the table's spelling of the key is shown: "skins"
        // gives "Skins".
        return text.LoadString(item.textId) ? text : CString(item.key);
    }
    return key;
}

BOOL CFileCategories::Fits(int item, const CString& extension)
{
    // Keeps the index below within the table; 0 or 14 fits nothing.
    if (item < 1 || item > static_cast<int>(Items().size()))
        return FALSE;
    const wchar_t* list = Items()[static_cast<size_t>(item - 1)].extensions;
    if (!list)
        return TRUE;
    const QString ext = extension.q();
    // Entries match whole, so ".wa" does not fit ".wav", and an empty extension fits only a null
    // list.
    for (const QString& e : QString::fromWCharArray(list).split(u';'))
        if (!ext.isEmpty() && e.compare(ext, Qt::CaseInsensitive) == 0)
            return TRUE;
    return FALSE;
}

int CFileCategories::FirstFitting(const CString& extension)
{
    // Table order decides between categories sharing an extension: ".wav" gives 1 (RingTones),
    // ".pcx" gives 11.
    for (int item = 1; item < Other; ++item)
        if (Fits(item, extension))
            return item;
    return Other;
}

CString CFileCategories::ExtensionOf(const CString& path)
{
    const QString p = path.q();
    const qsizetype slash = std::max(p.lastIndexOf(u'/'), p.lastIndexOf(u'\\'));
    const qsizetype dot = p.lastIndexOf(u'.');
    // A dot in a folder name does not count: "C:\a.b\file" has its last dot at 4, its last slash
    // at 6, and gives empty.
    return dot > slash ? CString(p.mid(dot)) : CString();
}
