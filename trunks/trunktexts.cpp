/*
 * Builds message and menu texts from string resources. A tab in a message separates the text from
 * the button captions, so names and store texts have their tabs turned into spaces before they are
 * merged in, while the tabs of the resource strings are kept.
 */
#include "trunks/trunktexts.h"

#include "console/coreids.h"
#include "console/wizardwrite.h"
#include "trunks/trunkids.h"

#include <utility>

CString WithoutTabs(CString text)
{
    text.Replace(L'\t', L' ');
    return text;
}

// Only the part before the first tab is formatted; the rest is appended as it is, tab included:
// "Delete %1?\tYes\tNo" with "A" becomes "Delete A?\tYes\tNo". The further string is added without
// a separator, so it must bring its own leading tab.
CString MessageWithCaptions(UINT textId, const CString& insert, UINT moreCaptionsId)
{
    const CString format = LoadText(textId);
    const int tab = format.Find(L'\t');
    CString message;
    message.FormatMessage((tab >= 0 ? format.Left(tab) : format).GetString(), WithoutTabs(insert).GetString());
    if (tab >= 0)
        message += format.Mid(tab);
    if (moreCaptionsId)
        message += LoadText(moreCaptionsId);
    return message;
}

// The texts handed out point into entryText and entryStatus, so the caller must pass strings that
// live as long as the pointers are used, not temporaries. A null out pointer is skipped.
BOOL FillMenuEntry(LPCWSTR* text, LPCWSTR* statusText, long* command, long* flags, const CString& entryText,
                   const CString& entryStatus, long entryCommand, bool enabled)
{
    // The entry is offered grayed (3) rather than left out.
    constexpr long kGrayed = 3;
    if (text)
        *text = entryText.GetString();
    if (statusText)
        *statusText = entryStatus.GetString();
    if (command)
        *command = entryCommand;
    if (flags)
        *flags = enabled ? 0 : kGrayed;
    return TRUE;
}

CString DeleteFailureText(UINT textId, const CString& item, const CString& storeText, bool several)
{
    CString text;
    text.FormatMessage(LoadText(textId), WithoutTabs(item).GetString());
    text += L"\n" + WithoutTabs(storeText);
    if (several)
        text += LoadText(IDS_DELETE_GO_ON);
    return text;
}

CString NotCreatedText(UINT textId, const CString& name, const CString& storeText)
{
    CString what;
    what.FormatMessage(LoadText(textId), WithoutTabs(name).GetString());
    return NothingStoredText(what, CString(), WithoutTabs(storeText));
}

// The match is exact, including case. Retries and NoFurtherRetries share one column and so give
// the same label.
CString RoutingRecordFieldLabel(const QString& field)
{
    static const std::pair<const char*, UINT> kColumns[] = {
        {"Priority", IDS_COLUMN_PRIORITY},        {"GrantAccess", IDS_COLUMN_ACCESS},   {"NumberFilter", IDS_COLUMN_NUMBER_FILTER},
        {"TimeSlices", IDS_COLUMN_DAYS},          {"Prefix", IDS_COLUMN_PREFIX},        {"Retries", IDS_COLUMN_RETRIES},
        {"NoFurtherRetries", IDS_COLUMN_RETRIES}, {"Description", IDS_COLUMN_DESCRIPTION}, {"Enabled", IDS_COLUMN_ENABLED},
        {"SourceNumberRestriction", IDS_COLUMN_SOURCE_NUMBER}, {"UserRestriction", IDS_COLUMN_USER},
        {"GroupRestriction", IDS_COLUMN_GROUP},   {"LocationRestriction", IDS_COLUMN_LOCATION},
    };
    for (const auto& [name, id] : kColumns)
        if (field == QLatin1String(name))
            return LoadText(id);
    return {};
}
