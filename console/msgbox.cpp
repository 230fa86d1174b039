/*
 * Builds captions and texts from ids or ready strings and passes them to Show, the one place that
 * opens a box. The method chosen fixes the icon and buttons, and questions come back as TRUE only
 * for Yes.
 */
#include "console/msgbox.h"

#include "platform/mfc/ui/messagebox.h"

namespace {
// Shared by all the questions, so they look alike.
constexpr UINT kAskStyle = MB_ICONWARNING | MB_YESNO;

CString load(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}

CString format(UINT id, LPCTSTR insert)
{
    CString s;
    // A null insert is replaced by an empty string, so its place in the text goes blank.
    s.FormatMessage(id, insert ? insert : L"");
    return s;
}
} // namespace

int CMsgBox::Show(const CString& caption, const CString& text, UINT style) const
{
    return MessageBoxW(m_hOwner, text.GetString(), caption.GetString(), style);
}

BOOL CMsgBox::AskYesNo(UINT captionId, UINT textId, BOOL defaultNo) const
{
    return AskYesNoStr(load(captionId), load(textId), defaultNo);
}

BOOL CMsgBox::AskYesNoIdText(UINT captionId, const CString& text, BOOL defaultNo) const
{
    return AskYesNoStr(load(captionId), text, defaultNo);
}

BOOL CMsgBox::AskYesNoStr(const CString& caption, const CString& text, BOOL defaultNo) const
{
    // With defaultNo the second button, No, has the focus, so pressing Enter declines; without it
    // Enter means Yes.
    return Show(caption, text, kAskStyle | (defaultNo ? MB_DEFBUTTON2 : 0)) == IDYES ? TRUE : FALSE;
}

BOOL CMsgBox::AskYesNoFormat(UINT captionId, UINT textId, LPCTSTR insert) const
{
    // The one insert goes into both caption and text. No default button is set, so Yes is
    // preselected here.
    return Show(format(captionId, insert), format(textId, insert), kAskStyle) == IDYES ? TRUE : FALSE;
}

void CMsgBox::ShowInfo(UINT captionId, UINT textId) const
{
    Show(load(captionId), load(textId), MB_ICONINFORMATION);
}

void CMsgBox::ShowInfoIdText(UINT captionId, const CString& text) const
{
    Show(load(captionId), text, MB_ICONINFORMATION);
}

void CMsgBox::ShowInfoTextId(const CString& caption, UINT textId) const
{
    Show(caption, load(textId), MB_ICONINFORMATION);
}

void CMsgBox::ShowInfoStr(const CString& caption, const CString& text) const
{
    Show(caption, text, MB_ICONINFORMATION);
}

void CMsgBox::ShowErrorStr(const CString& caption, const CString& text) const
{
    Show(caption, text, MB_ICONERROR);
}

void CMsgBox::ShowInfoFormat(UINT captionId, UINT textId, LPCTSTR insert) const
{
    Show(format(captionId, insert), format(textId, insert), MB_ICONINFORMATION);
}

void CMsgBox::ShowWarning(UINT captionId, UINT textId) const
{
    Show(load(captionId), load(textId), MB_ICONWARNING);
}

// The text is shown as it stands: it does not pass through format, so a "%1" in it stays visible.
void CMsgBox::ShowWarningIdText(UINT captionId, const CString& text) const
{
    Show(load(captionId), text, MB_ICONWARNING);
}

void CMsgBox::ShowError(UINT captionId, UINT textId) const
{
    Show(load(captionId), load(textId), MB_ICONERROR);
}

void CMsgBox::ShowErrorIdText(UINT captionId, const CString& text) const
{
    Show(load(captionId), text, MB_ICONERROR);
}

// The caption's string may use the insert too, or leave it out.
void CMsgBox::ShowErrorFormat(UINT captionId, UINT textId, LPCTSTR insert) const
{
    Show(format(captionId, insert), format(textId, insert), MB_ICONERROR);
}
