#pragma once
// CPhoneKeysPropPage: the programmable keys of a desk phone as buttons on its picture. A click on a
// key opens the key's own sheet (what the key does and, for a line or name key, that key's
// settings); the result goes straight into the edited phone and the working key lists.
#include "clientcfg/pages/linekeyproperties.h"
#include "clientcfg/pages/namekeyproperties.h"
#include "clientcfg/pages/phonekeytypeproppage.h"
#include "clientcfg/phonesetting.h"
#include "console/basepropertypage.h"
#include "platform/mfc/ui/bitmap.h"
#include "platform/mfc/ui/propertysheet.h"
#include "platform/mfc/ui/static.h"

#include <memory>

class CAccessCDS;
class CUserData;

class CPhoneKeysPropPage : public CBasePropertyPage {
public:
    static constexpr int kFirstModuleKeyCode = 0x100;
    static constexpr int kModuleShift = 9;
    static constexpr int kFirstKeyCode = 100;       // most phones' first key
    static constexpr int kPanorelFirstKeyCode = 108;
    static constexpr int kAllFeatures = 3;

    CPhoneKeysPropPage(UINT templateId, UINT bitmap, UINT firstKey, UINT keyCount, UINT firstModuleKey, UINT moduleKeyCount,
                       const CString& title, int moduleNumber, int featureMask, int firstKeyCode);
    ~CPhoneKeysPropPage() override;

    void Init(CUserData* user, CAccessCDS* store, CPhoneSetting* phone, CNameKeyProperties::KeyList* nameKeys,
              CLineKeyProperties::KeyList* lineKeys);
    // The key code of a key button; 0 for any other control.
    int KeyCodeOfControl(UINT controlId) const;
    // The phone's first setting of the key; FALSE (kind and value 0) when it has none.
    BOOL FindKeySetting(int keyCode, int& kind, int& value, CProgKeySetting** entry = nullptr) const;
    CString GetKeyLabel(UINT controlId) const;
    virtual void UpdateKeyLabels();
    void ShowLineKeyPage(BOOL show);
    void ShowNameKeyPage(BOOL show);
    // "Line key 3" or "Key 3", with ", title" when the key has a title.
    static CString EntryText(UINT textId, int number, const CString& title);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

    // The key's own sheet and its pages, for whoever drives the sheet.
    CPropertySheet& KeySheet();
    CPhoneKeytypePropPage& KeyTypePage() { return m_keyTypePage; }
    CLineKeyProperties& LineKeyPage() { return m_lineKeyPage; }
    CNameKeyProperties& NameKeyPage() { return m_nameKeyPage; }
    BOOL LineKeyPageShown() const { return m_bLinePageShown; }
    BOOL NameKeyPageShown() const { return m_bNamePageShown; }
    UINT Bitmap() const { return m_nBitmap; }
    int FeatureMask() const { return m_nFeatureMask; }
    const CString& Title() const { return m_strTitle; }
    CPhoneSetting* Phone() const { return m_pPhone; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A click on the key at this control: its sheet runs and OK stores what it chose. FALSE when
    // the control is no key.
    BOOL EditKey(UINT controlId);
    // Shows the picture in control 1350 (an empty bitmap clears it).
    void ShowPicture(const CBitmap& bitmap);
    // Sets the text of the key buttons from first to first + count - 1 to the labels of the keys
    // `offset` controls further on.
    void LabelKeys(UINT first, UINT count, UINT offset);

    CUserData* m_pUser = nullptr;
    CPhoneSetting* m_pPhone = nullptr;
    UINT m_nFirstKey = 0;
    UINT m_nKeyCount = 0;
    UINT m_nFirstModuleKey = 0;
    UINT m_nModuleKeyCount = 0;
    int m_nModuleNumber = 0;
    UINT m_nBitmap = 0;
    int m_nFeatureMask = 0;
    CNameKeyProperties::KeyList* m_pNameKeys = nullptr;
    CLineKeyProperties::KeyList* m_pLineKeys = nullptr;
    CString m_strTitle;
    int m_nFirstKeyCode = 0;
    CAccessCDS* m_pStore = nullptr;

private:
    void StoreKey(int keyCode, CProgKeySetting* entry, int kind, int value);
    // The line-key or name-key page joins the key's sheet at the key-type page's value, or leaves it.
    template <typename SingleKeyPage>
    void ShowSingleKeyPage(SingleKeyPage& page, BOOL& shown, BOOL show);

    CPhoneKeytypePropPage m_keyTypePage;
    CLineKeyProperties m_lineKeyPage;
    CNameKeyProperties m_nameKeyPage;
    BOOL m_bLinePageShown = FALSE;
    BOOL m_bNamePageShown = FALSE;
    CBitmap m_picture;
    CStatic m_ctlPicture;
    // Declared after its pages: it lets them go before they go.
    std::unique_ptr<CPropertySheet> m_keySheet;
};
