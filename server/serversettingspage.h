#pragma once
// CServerSettingsPage: the common part of the server sheet's pages that edit the server settings
// record. Each page names the members it owns in its binding table: it loads those from the
// record and writes back only those, so the pages can write one after the other into one record.
// A page with values of its own beside the table (split paths, counts in other units) derives
// them in LoadMembers and writes them back in StoreMembers; both work without the page's window.
#include "console/recordpage.h"
#include "store/serverrecords.h"

#include <initializer_list>
#include <string_view>

class CAccessCDS;

class CServerSettingsPage : public CRecordPage<ServerSettingsRecord> {
public:
    explicit CServerSettingsPage(UINT templateId);

    void LoadConfig(const ServerSettingsRecord* record, CAccessCDS* access);
    // Takes the page's controls when it has a window, then writes its members into the record;
    // false when a check refused the input.
    bool SaveConfig(ServerSettingsRecord* record);

    // Refuses the input of a check: shows the text (an error box, or an information box when
    // `information`), puts the focus on the control with its text selected and ends the exchange.
    [[noreturn]] static void Refuse(CDataExchange* pDX, int controlId, UINT captionId, const CString& text,
                                    bool information = false);
    [[noreturn]] static void Refuse(CDataExchange* pDX, int controlId, const CString& caption, const CString& text,
                                    bool information = false);
    // A secret the store holds is never shown: its password-style edit shows this placeholder
    // while nothing was typed.
    static void ShowSecretPlaceholder(CWnd* page, int editId, bool stored);
    // After a stored Apply: a secret typed on `page` was handed over once. The typed text and the
    // edit empty, the placeholder shows one is stored, and nothing is handed again until typed anew.
    static void TakeSecretStored(CBasePropertyPage* page, int editId, CString* typed, bool* stored);
    // Asks for a secret for one action (a test, a scan); false when cancelled. Nothing is kept.
    static bool AskSecret(CWnd* page, UINT captionId, UINT promptId, CString* secret);
    void EnableControl(int id, bool enabled);
    // The system's information icon in a static.
    static void ShowInformationIcon(CWnd* page, int staticId);

protected:
    // The same for a secret of the record's member shown in editId: the page's values no longer hold it.
    void TakeSecretStored(CString ServerSettingsRecord::*member, int editId, CString* typed, bool* stored);
    virtual void LoadMembers() {}
    virtual void StoreMembers() {}
    // A member the page shows as `shown` though the record holds another value: saved as shown
    // once the page hands over an edit of any of its fields (or `otherEdit`, one the table does
    // not see; members named in `notEdits` change without the administrator), else kept as held.
    void SaveShownOnEdit(int ServerSettingsRecord::*member, int shown, bool otherEdit = false,
                         std::initializer_list<std::string_view> notEdits = {});

    CAccessCDS* m_access = nullptr;
};
