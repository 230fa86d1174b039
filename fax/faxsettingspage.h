#pragma once
// CFaxSettingsPage: the common part of the fax server sheet's pages. Each page names the members
// of the settings record it owns in its binding table and writes back only those. Without the
// right to change the fax server the page's controls are read-only.
#include "console/recordpage.h"
#include "store/faxrecords.h"

class CAccessCDS;

// Names a field that has no label of its own by the text of the option or switch that enables it.
void NameFieldByButton(CWnd* page, int buttonId, int fieldId);

class CFaxSettingsPage : public CRecordPage<FaxServerSettingsRecord> {
public:
    explicit CFaxSettingsPage(UINT templateId);

    void LoadFromSettings(const FaxServerSettingsRecord& settings, CAccessCDS* access);
    // Takes the controls when the page has a window; false when a check refused the input.
    bool SaveToSettings(FaxServerSettingsRecord& settings) { return Save(settings); }
    BOOL OnInitDialog() override;
    bool CanWrite() const;

protected:
    // Shows the text (an error box, or an information box), puts the focus on the control with its
    // text selected and fails the exchange.
    [[noreturn]] void Refuse(CDataExchange* pDX, int controlId, UINT captionId, UINT textId, bool information = false);
    [[noreturn]] void Refuse(CDataExchange* pDX, int controlId, UINT captionId, const CString& text, bool information = false);
    // The font of a page's text as the page shows it ("Arial, 14"), and the font dialog over the
    // members; true when the administrator chose one.
    static CString FontText(const CString& face, int sizeTenths);
    bool PickFont(CString& face, int& sizeTenths, int& weight, int& italic, int& underline);
    // Enables a control, never one of a read-only page.
    void Enable(int controlId, bool enable);
    // The page's loaded values, for the pages that keep members of their own.
    virtual void OnLoaded() {}

    CAccessCDS* m_access = nullptr;
};
