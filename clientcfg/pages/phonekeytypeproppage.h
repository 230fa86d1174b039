#pragma once
// CPhoneKeytypePropPage: the first page of a desk phone key's own sheet: what the key does (a
// function, a line key or a name key) and, for a line or name key, which one.
#include "clientcfg/pages/linekeyproperties.h"
#include "clientcfg/pages/namekeyproperties.h"
#include "console/basepropertypage.h"
#include "platform/mfc/ui/combobox.h"

class CPhoneKeysPropPage;

class CPhoneKeytypePropPage : public CBasePropertyPage {
public:
    CPhoneKeytypePropPage();
    static CPhoneKeytypePropPage* CreateObject() { return new CPhoneKeytypePropPage; }
    static const char* GetRuntimeClassName() { return "CPhoneKeytypePropPage"; }

    void SetLists(CNameKeyProperties::KeyList* nameKeys, CLineKeyProperties::KeyList* lineKeys, CPhoneKeysPropPage* owner);
    // The key's state before the sheet opens: the phone's feature mask and the key's kind and value.
    void Prepare(int featureMask, int kind, int value);
    BOOL OnInitDialog() override;
    // A row of the key function table was chosen: the key's kind and value follow from it, and the
    // line-key or name-key page joins the sheet when the key is one.
    void ChooseRow(int row);
    void FillKeyIndexList();

    int Kind = 0;
    int Value = 0;
    int InitialKind = 0;
    int InitialValue = 0;
    int FeatureMask = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnKeyTypeChanged();
    void OnKeyIndexChanged();
    DECLARE_MESSAGE_MAP()

private:
    CNameKeyProperties::KeyList* m_pNameKeys = nullptr;
    CLineKeyProperties::KeyList* m_pLineKeys = nullptr;
    CPhoneKeysPropPage* m_pOwner = nullptr;
    CComboBox m_ctlFunction;
    CComboBox m_ctlKeyIndex;
};
