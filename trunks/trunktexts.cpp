#include "trunks/trunktexts.h"

CString WithoutTabs(CString text)
{
    text.Replace(L'\t', L' ');
    return text;
}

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
