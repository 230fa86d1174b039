#pragma once
// CMsgBox: the message boxes of pages, dialogs and wizards, owned by the window that asks. Texts
// come from the resource library by id, are given as text, or are ids formatted with one insert.
#include "platform/mfc/cstring.h"
#include "platform/mfc/ui/uidefs.h"

class CMsgBox {
public:
    explicit CMsgBox(HWND owner) : m_hOwner(owner) {}

    BOOL AskYesNo(UINT captionId, UINT textId, BOOL defaultNo) const;
    BOOL AskYesNoIdText(UINT captionId, const CString& text, BOOL defaultNo) const;
    BOOL AskYesNoStr(const CString& caption, const CString& text, BOOL defaultNo) const;
    BOOL AskYesNoFormat(UINT captionId, UINT textId, LPCTSTR insert) const;
    void ShowInfo(UINT captionId, UINT textId) const;
    void ShowInfoIdText(UINT captionId, const CString& text) const;
    void ShowInfoTextId(const CString& caption, UINT textId) const;
    void ShowInfoStr(const CString& caption, const CString& text) const;
    void ShowInfoFormat(UINT captionId, UINT textId, LPCTSTR insert) const;
    void ShowWarning(UINT captionId, UINT textId) const;
    void ShowWarningIdText(UINT captionId, const CString& text) const;
    void ShowError(UINT captionId, UINT textId) const;
    void ShowErrorIdText(UINT captionId, const CString& text) const;
    void ShowErrorStr(const CString& caption, const CString& text) const;
    void ShowErrorFormat(UINT captionId, UINT textId, LPCTSTR insert) const;

private:
    int Show(const CString& caption, const CString& text, UINT style) const;
    HWND m_hOwner;
};
