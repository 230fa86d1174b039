#pragma once
// CPhoneKeysModulePropPage: the keys of a key module beside the desk phone. A module labels its
// keys either on paper or itself; a self-labelling module has three keys fewer.
#include "clientcfg/pages/phonekeysproppage.h"

class CPhoneKeysModulePropPage : public CPhoneKeysPropPage {
public:
    // Keys from the fourteenth on are covered by the display of a self-labelling module.
    static constexpr UINT kKeysBesideTheDisplay = 13;
    static constexpr UINT kKeysUnderTheDisplay = 3;

    CPhoneKeysModulePropPage(UINT templateId, UINT paperLabelsBitmap, UINT selfLabellingBitmap, UINT firstKey, UINT keyCount,
                             UINT firstModuleKey, UINT moduleKeyCount, const CString& title, int moduleNumber, int featureMask);
    BOOL OnInitDialog() override;
    // Stores the module's labelling in the phone and shows the matching picture and keys.
    void SetSelfLabelling(BOOL on);
    UINT SelfLabellingBitmap() const { return m_nSelfLabellingBitmap; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    UINT m_nSelfLabellingBitmap = 0;
    CBitmap m_paperLabels;
    CBitmap m_selfLabelling;
};
