#pragma once
// CPhoneSettingsPropPage: the user's desk phones: the model, a reset of its keys to the model's
// default layout, and the phone and name-key settings written to and read from a key file.
#include "clientcfg/pages/linekeyproperties.h"
#include "clientcfg/pages/namekeyproperties.h"
#include "clientcfg/phonesetting.h"
#include "platform/mfc/ui/combobox.h"
#include "console/sheetdef.h"
#include "users/userpropertypage.h"

#include <memory>
#include <vector>

class CPhoneSettingsPropPage : public CUserPropertyPage {
public:
    using PhoneList = std::vector<std::unique_ptr<CPhoneSetting>>;
    static constexpr int kModelCount = 14;

    // A user sheet's name-key, line-key and phone pages, the phone page knowing the other two.
    struct SheetPages {
        SheetPageDef nameKeys, lineKeys, phone;
    };
    static SheetPages UserSheetPages();

    CPhoneSettingsPropPage();
    BOOL SetData(CUserData* user, CAccessServer* access) override;
    BOOL SaveToUserData(CUserData* user) override;
    void LoadUserData(CUserData* user, CAccessCDS* store, CNameKeyProperties* nameKeys, CLineKeyProperties* lineKeys);
    void SaveUserData();
    BOOL OnInitDialog() override;

    // The display name of a model index; an index outside the table stands for the default model.
    static CString ModelName(int index);
    // Gives the phone the model's default keys, tones and volumes; its labelling state stays.
    static void ApplyDefaultLayout(CPhoneSetting& phone, const CString& modelName);

    // The phone entries written to the file (as the key file's sections), then the name keys.
    BOOL ExportTo(const CString& file);
    void ImportFrom(const CString& file);
    void ResetModel(int index);
    // The keys sheet of a model index: its key pages edit a copy of the model's phone (or of its
    // default layout) and copies of the name and line keys, which OK takes over. keyNumbers shows
    // the phone's picture with its key numbers. Answers the sheet's result.
    INT_PTR EditKeys(int index, bool keyNumbers);

    const PhoneList& Phones() const { return m_phones; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnImport();
    void OnExport();
    void OnReset();
    void OnKeys();
    DECLARE_MESSAGE_MAP()

private:
    int SelectedModel() const;
    void EnableExport();

    CNameKeyProperties* m_pNameKeys = nullptr;
    CLineKeyProperties* m_pLineKeys = nullptr;
    CNameKeyProperties::KeyList m_nameKeyCopies;
    CLineKeyProperties::KeyList m_lineKeyCopies;
    PhoneList m_phones;
    int m_bExportNameKeys = 0;
    int m_nPhoneFlag = 0;
    CComboBox m_ctlModels;
    CAccessCDS* m_pStore = nullptr;
};
