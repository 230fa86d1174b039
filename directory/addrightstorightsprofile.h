#pragma once
// CAddRightsToRightsProfile: the dialog of one rule of a rights profile: allow or deny calls to a
// number pattern, optionally with a public access prefix and only through one trunk group. A new
// rule that the profile already has is refused; an edited rule is written back in place.
#include "platform/mfc/ui/combobox.h"
#include "platform/mfc/ui/dialog.h"
#include "store/profilerecords.h"
#include "store/routingrecords.h"

class CAccessCDS;

class CAddRightsToRightsProfile : public CDialog {
public:
    // What the dialog's controls say.
    struct Input {
        BOOL allow = TRUE;
        CString allowedNumber;
        BOOL deny = FALSE;
        CString deniedNumber;
        BOOL prefixEnabled = FALSE;
        CString prefix;
        CString trunkGroup; // the combo box's text
    };

    explicit CAddRightsToRightsProfile(CWnd* parent = nullptr);
    // The record whose rules the dialog edits, the store (for the trunk groups), new rule or edit
    // of `rule` (an element of the record's rules).
    void SetRights(AccessProfileRecord* record, CAccessCDS* access, BOOL newRule, AccessProfileItemRecord* rule);
    void SetCaptionId(UINT captionId) { m_captionId = captionId; }

    // OK is offered when every text in use is filled.
    static BOOL CanAccept(const Input& input);
    // The rule the input stands for: the trunk group by its exact name, none when no group has it.
    static AccessProfileItemRecord BuildRule(const Input& input, int profileId, const std::vector<TrunkGroupListItem>& trunkGroups);

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnKindOrPrefix();
    void OnTextChange();
    DECLARE_MESSAGE_MAP()

private:
    void UpdateControls();
    Input m_input;
    AccessProfileRecord* m_record = nullptr;
    CAccessCDS* m_access = nullptr;
    BOOL m_newRule = TRUE;
    AccessProfileItemRecord* m_rule = nullptr;
    UINT m_captionId = 0;
    bool m_filling = false;
    std::vector<TrunkGroupListItem> m_trunkGroups;
    CComboBox m_trunkGroupBox;
};
