/*
 * Lets an administrator choose a desk-phone model, edit or reset its keys, and exchange the
 * settings with a key file. LoadUserData takes deep copies of the user's phones into m_phones. The
 * keys sheet and the import change those copies, and SaveUserData writes them back, while a reset
 * also goes straight to the user's record. Phones are found by model name, and a model index is a
 * position in kModelNames, carried as item data of the combo entries. Name and line keys belong to
 * two sibling pages, whose pointers may be null.
 */
#include "clientcfg/pages/phonesettingsproppage.h"

#include "clientcfg/clientcfg_ids.h"
#include "clientcfg/clientconfigelements.h"
#include "clientcfg/pages/clientpageids.h"
#include "clientcfg/pages/linekeyproperties.h"
#include "clientcfg/pages/namekeyproperties.h"
#include "clientcfg/pages/phonekeypagelayout.h"
#include "clientcfg/pages/phonekeysproppage.h"
#include "clientcfg/phonemodeltable.h"
#include "clientcfg/profilesection.h"
#include "console/controls/filedialogex.h"
#include "platform/mfc/ui/dataexchange.h"
#include "store/accesscds.h"
#include "users/userdata.h"
#include "users/usereditpage.h"
#include "users/userids.h"

#include <QGuiApplication>
#include <QStandardPaths>

#include <algorithm>

BEGIN_MESSAGE_MAP(CPhoneSettingsPropPage, CUserPropertyPage)
ON_BN_CLICKED(IDC_PHONE_IMPORT, &CPhoneSettingsPropPage::OnImport)
ON_BN_CLICKED(IDC_PHONE_EXPORT, &CPhoneSettingsPropPage::OnExport)
ON_BN_CLICKED(IDC_PHONE_RESET, &CPhoneSettingsPropPage::OnReset)
ON_BN_CLICKED(IDC_PHONE_KEYS, &CPhoneSettingsPropPage::OnKeys)
END_MESSAGE_MAP()

namespace {
// The model combo's entries in the form's order; the entry's position is its model index.
const wchar_t* const kModelNames[CPhoneSettingsPropPage::kModelCount] = {
    L"Deskline 2 entry",    L"ZuzedezAzeru KD20",   L"Deskline 2 economy",  L"Deskline 2 compact",
    L"Deskline 2 standard", L"Deskline 2 advance",  L"ZuzedezAzeru KD60",   L"Deskline 3 economy",
    L"Deskline 3 compact",  L"Deskline 3 standard", L"Deskline 3 advance",  L"Panorel 40",
    L"Panorel 60",          L"Panorel 80",
};
constexpr int kDefaultModel = CPhoneKeyPageLayout::kDefaultModel;
const wchar_t* const kGeneralSection = L"General";
const wchar_t* const kNameKeyCountValue = L"NumberOfNameKeys";
const wchar_t* const kKeyFileExtension = L"key";

// Valid positions run from 0 to kModelCount - 1, so 13 passes while -1 (no selection) and 14 are
// refused.
bool validModel(int index) { return index >= 0 && index < CPhoneSettingsPropPage::kModelCount; }

// Positions count from 0, so the first name key lands in section "NameKey0". ExportTo and
// ImportFrom both build the name here and must keep to the same numbering.
CString nameKeySection(int position)
{
    CString name;
    name.Format(L"NameKey%d", position);
    return name;
}

CString documentsFolder()
{
    return CString(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

// Returns a pointer the list still owns, or null when no entry has the model. Null entries are
// skipped, and of two entries with the same model the earlier one is used.
CPhoneSetting* firstOfModel(const std::vector<std::unique_ptr<CPhoneSetting>>& phones, const CString& model)
{
    for (const auto& phone : phones)
        if (phone && phone->ModelName == model) return phone.get();
    return nullptr;
}
} // namespace

CPhoneSettingsPropPage::CPhoneSettingsPropPage() : CUserPropertyPage(IDD_PHONE_SETTINGS)
{
    DeclareDialogButtons({IDC_PHONE_IMPORT, IDC_PHONE_EXPORT, IDC_PHONE_KEYS});
}

CPhoneSettingsPropPage::SheetPages CPhoneSettingsPropPage::UserSheetPages()
{
    // The sheet makes its pages in order, so the key pages are known when the phone page is made.
    struct Links {
        CNameKeyProperties* nameKeys = nullptr;
        CLineKeyProperties* lineKeys = nullptr;
    };
    // The factories run after this function has returned, so the links live on the heap and each
    // lambda shares ownership of them.
    auto links = std::make_shared<Links>();
    return {UserEditPage<CNameKeyProperties>(IDD_NAME_KEYS, [links](CNameKeyProperties& page, UserSheetData&) { links->nameKeys = &page; }),
            UserEditPage<CLineKeyProperties>(IDD_LINE_KEYS, [links](CLineKeyProperties& page, UserSheetData&) { links->lineKeys = &page; }),
            UserEditPage<CPhoneSettingsPropPage>(IDD_PHONE_SETTINGS, [links](CPhoneSettingsPropPage& page, UserSheetData& d) {
                // A key page that was not made leaves its link null. LoadUserData accepts that,
                // and the code using the links checks for it.
                page.LoadUserData(d.user, d.access, links->nameKeys, links->lineKeys);
            })};
}

CString CPhoneSettingsPropPage::ModelName(int index)
{
    // An index of -1 or 14 would read outside the array, so it is replaced by the default before
    // the lookup.
    return CString(kModelNames[validModel(index) ? index : kDefaultModel]);
}

void CPhoneSettingsPropPage::ApplyDefaultLayout(CPhoneSetting& phone, const CString& modelName)
{
    ClientConfigElements::Tag63Element layout;
    layout.SetDefaultLayout(modelName.GetString());
    phone.ModelName = modelName;
    // The key count is set before the loop, which fetches and fills one key of the phone for each
    // key of the layout.
    phone.SetProgKeyCount(layout.NumberOfProgKeys());
    for (int p = 0; p < layout.NumberOfProgKeys(); ++p) {
        const ClientConfigElements::Tag36Element* from = layout.ProgKeys.GetAt(p);
        CProgKeySetting* to = phone.GetProgKey(p);
        to->ItspKeyCode = from->ItspKeyCode;
        to->SortOfKey = from->SortOfKey;
        to->Mapping = from->Mapping;
    }
    phone.RingingToneInternal = layout.RingingToneInternal;
    phone.VolumeOfRingingToneInternal = layout.VolumeOfRingingToneInternal;
    phone.RingingToneExternal = layout.RingingToneExternal;
    phone.VolumeOfRingingToneExternal = layout.VolumeOfRingingToneExternal;
    phone.VolumeOfHandsfreeSpeaker = layout.VolumeOfHandsfreeSpeaker;
    phone.VolumeOfHandsetSpeaker = layout.VolumeOfHandsetSpeaker;
    phone.VolumeOfHeadsetSpeaker = layout.VolumeOfHeadsetSpeaker;
    phone.VolumeOfHandsfreeMicrophone = layout.VolumeOfHandsfreeMicrophone;
}

BOOL CPhoneSettingsPropPage::SetData(CUserData* user, CAccessServer* access)
{
    m_pAccess = access;
    // Loaded this way the page knows no key pages: the keys sheet starts with empty name and line
    // key lists, and name keys are neither exported nor imported. The cast gives a null store when
    // the server is of another type.
    LoadUserData(user, dynamic_cast<CAccessCDS*>(access), nullptr, nullptr);
    return user != nullptr;
}

BOOL CPhoneSettingsPropPage::SaveToUserData(CUserData* user)
{
    // A null user keeps the record from the last load as the target. The result tells whether
    // there is a record to write to.
    if (user) m_pUser = user;
    SaveUserData();
    return m_pUser != nullptr;
}

void CPhoneSettingsPropPage::LoadUserData(CUserData* user, CAccessCDS* store, CNameKeyProperties* nameKeys,
                                          CLineKeyProperties* lineKeys)
{
    m_pUser = user;
    m_pStore = store;
    m_pNameKeys = nameKeys;
    m_pLineKeys = lineKeys;
    // The old copies go before the null check, so loading a null user leaves no phones of the
    // previous user on the page.
    m_phones.clear();
    if (!user) return;
    m_nPhoneFlag = user->ClientConfig.ClientItem85;
    // Copies, not pointers, are kept, so edits in the keys sheet stay off the record until
    // SaveUserData. Null entries are dropped, which means a position here can differ from the one
    // in user->Phones.
    for (const auto& phone : user->Phones)
        if (phone) m_phones.push_back(std::make_unique<CPhoneSetting>(*phone));
}

void CPhoneSettingsPropPage::SaveUserData()
{
    if (!m_pUser) return;
    m_pUser->ClientConfig.ClientItem85 = m_nPhoneFlag;
    // The record's list is resized first so that a phone added by the keys sheet or an import has
    // an entry to be copied into. With two phones in the record and three here, the count becomes
    // 3 and the loop fills entries 0 to 2.
    m_pUser->SetPhoneCount(static_cast<int>(m_phones.size()));
    for (size_t i = 0; i < m_phones.size() && i < m_pUser->Phones.size(); ++i)
        if (m_pUser->Phones[i] && m_phones[i]) m_pUser->Phones[i]->Copy(m_phones[i].get());
}

void CPhoneSettingsPropPage::DoDataExchange(CDataExchange* pDX)
{
    CUserPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PHONE_MODEL, m_ctlModels);
    DDX_Check(pDX, IDC_PHONE_EXPORT_NAME_KEYS, m_bExportNameKeys);
    DDX_Check(pDX, IDC_PHONE_FLAG, m_nPhoneFlag);
}

BOOL CPhoneSettingsPropPage::OnInitDialog()
{
    // The base call comes first because its data exchange attaches m_ctlModels to the combo box,
    // which the lines below work on.
    CUserPropertyPage::OnInitDialog();
    // The model index is stored before entries are deleted, because deleting shifts positions. If
    // entry 1 goes, model 2 moves to position 1 but still carries 2 as its item data.
    for (int i = 0; i < m_ctlModels.GetCount(); ++i) m_ctlModels.SetItemData(i, static_cast<DWORD_PTR>(i));
    // Entries of one character stand for models that are not offered.
    for (int i = 0; i < m_ctlModels.GetCount();) {
        // After a deletion the next entry slides into position i, so i advances only when the
        // entry stays.
        if (m_ctlModels.GetLBTextLen(i) <= 1) m_ctlModels.DeleteString(static_cast<UINT>(i));
        else ++i;
    }
    // The first phone decides which model is shown. Without a phone, or with a model name missing
    // from the table, the default model is taken.
    int model = kDefaultModel;
    if (!m_phones.empty() && m_phones.front()) {
        for (int i = 0; i < kModelCount; ++i)
            if (m_phones.front()->ModelName == kModelNames[i]) {
                model = i;
                break;
            }
    }
    // If the wanted model is not offered, the first entry of the combo is selected instead.
    int selection = 0;
    for (int i = 0; i < m_ctlModels.GetCount(); ++i)
        if (static_cast<int>(m_ctlModels.GetItemData(i)) == model) {
            selection = i;
            break;
        }
    m_ctlModels.SetCurSel(selection);
    EnableExport();
    return TRUE;
}

int CPhoneSettingsPropPage::SelectedModel() const
{
    // The combo position is not the model index once entries have been removed, so the index comes
    // from the item data. Without a selection the answer is -1.
    const int selection = m_ctlModels.GetCurSel();
    return selection < 0 ? -1 : static_cast<int>(m_ctlModels.GetItemData(selection));
}

void CPhoneSettingsPropPage::EnableExport()
{
    EnableControl(IDC_PHONE_EXPORT, !m_phones.empty());
}

// Works on existing entries: if the user has no phone of this model, none is created, unlike in
// EditKeys. An index outside the table does nothing.
void CPhoneSettingsPropPage::ResetModel(int index)
{
    if (!validModel(index)) return;
    const CString model(kModelNames[index]);
    // The reset reaches the user's record at once as well as the page's copy.
    if (m_pUser)
        if (CPhoneSetting* phone = firstOfModel(m_pUser->Phones, model)) ApplyDefaultLayout(*phone, model);
    if (CPhoneSetting* phone = firstOfModel(m_phones, model)) ApplyDefaultLayout(*phone, model);
}

void CPhoneSettingsPropPage::OnKeys()
{
    if (m_ctlModels.GetCurSel() < 0) return;
    // Holding Ctrl and Shift together while pressing the button opens the sheet with key numbers;
    // one of them alone is not enough.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    EditKeys(SelectedModel(), held.testFlag(Qt::ControlModifier) && held.testFlag(Qt::ShiftModifier));
}

INT_PTR CPhoneSettingsPropPage::EditKeys(int index, bool keyNumbers)
{
    // The sheet edits these copies through the pointers passed to Init, so Cancel leaves the key
    // pages' own lists as they were. Clearing first drops what an earlier run left behind.
    m_nameKeyCopies.clear();
    m_lineKeyCopies.clear();
    if (m_pNameKeys)
        for (const auto& key : m_pNameKeys->Keys()) m_nameKeyCopies.push_back(std::make_unique<CNameKeySetting>(*key));
    if (m_pLineKeys)
        for (const auto& key : m_pLineKeys->Keys()) m_lineKeyCopies.push_back(std::make_unique<CLineKeySetting>(*key));

    const CString model = ModelName(index);
    // Decides both the starting point and the way back: an existing phone is edited as a copy and
    // overwritten on OK, while a missing one starts from the default layout and joins m_phones on
    // OK.
    CPhoneSetting* original = firstOfModel(m_phones, model);
    std::unique_ptr<CPhoneSetting> phone;
    if (original) {
        phone = std::make_unique<CPhoneSetting>(*original);
    } else {
        phone = std::make_unique<CPhoneSetting>();
        ApplyDefaultLayout(*phone, model);
    }

    // The sheet and the phone's page are named as the model list names the model.
    CString modelTitle = model;
    // The combo's text is used only if the selected entry is the model being edited, since a
    // caller may pass another index. Otherwise the table's name stays.
    if (m_ctlModels.GetCurSel() >= 0 && SelectedModel() == index) m_ctlModels.GetLBText(m_ctlModels.GetCurSel(), modelTitle);
    CString caption;
    caption.FormatMessage(IDS_PHONE_KEYS_SHEET, modelTitle.GetString());
    CPropertySheet sheet(caption.GetString(), this);
    // The sheet gets plain pointers; this vector owns the pages and has to keep them alive until
    // DoModal has returned.
    std::vector<std::unique_ptr<CPhoneKeysPropPage>> pages;
    for (const PhoneKeyPageDef& def : CPhoneKeyPageLayout::PagesOf(index, keyNumbers)) {
        pages.push_back(CPhoneKeyPageLayout::MakePage(def, modelTitle));
        pages.back()->Init(m_pUser, m_pStore, phone.get(), &m_nameKeyCopies, &m_lineKeyCopies);
        sheet.AddPage(pages.back().get());
    }
    const INT_PTR result = sheet.DoModal();
    if (result == IDOK) {
        if (m_pNameKeys) m_pNameKeys->ReplaceKeys(std::move(m_nameKeyCopies));
        if (m_pLineKeys) {
            m_pLineKeys->ReplaceKeys(std::move(m_lineKeyCopies));
            // The line-key page saves its list only once it is active.
            if (!m_pLineKeys->Keys().empty()) m_pLineKeys->Inactive = 0;
        }
        // A moved-from vector has unspecified contents, and without a key page nothing was moved
        // at all. Clearing gives both lists a known state.
        m_nameKeyCopies.clear();
        m_lineKeyCopies.clear();
        // Copying into the existing entry keeps the object and its place in the list. A new phone
        // is handed over instead, so the unique_ptr is empty from here on.
        if (original) original->Copy(phone.get());
        else m_phones.push_back(std::move(phone));
        SetModified(TRUE);
    } else {
        m_lineKeyCopies.clear();
    }
    // The sheet may have added the first phone, which makes an export possible.
    EnableExport();
    return result;
}

void CPhoneSettingsPropPage::OnReset()
{
    if (m_ctlModels.GetCurSel() < 0) return;
    ResetModel(SelectedModel());
}

BOOL CPhoneSettingsPropPage::ExportTo(const CString& file)
{
    BOOL ok = TRUE;
    CProfileSection section;
    for (const auto& phone : m_phones) {
        if (!phone) continue;
        phone->WriteProfile(&section);
        // The write stands before "&& ok" so that it still runs after an earlier failure. One
        // failed section makes the result FALSE, but the remaining ones are attempted.
        ok = section.WriteSection(CPhoneModelTable::TypeCodeOf(phone->ModelName), file, TRUE) && ok;
    }
    if (m_bExportNameKeys && m_pNameKeys) {
        // Other values of the file's general section stay.
        section.ReadSection(CString(kGeneralSection), file);
        section.SetInt(CString(kNameKeyCountValue), static_cast<int>(m_pNameKeys->Keys().size()));
        ok = section.WriteSection(CString(kGeneralSection), file, TRUE) && ok;
        int n = 0;
        for (const auto& key : m_pNameKeys->Keys()) {
            key->WriteProfile(&section);
            // Three keys give NumberOfNameKeys=3 and the sections NameKey0 to NameKey2, the range
            // ImportFrom reads back.
            ok = section.WriteSection(nameKeySection(n++), file, TRUE) && ok;
        }
    }
    return ok;
}

void CPhoneSettingsPropPage::ImportFrom(const CString& file)
{
    CProfileSection section;
    // The model table drives the import: each type code is tried as a section name. A model
    // without a section in the file keeps its present settings.
    for (const PhoneModel& row : CPhoneModelTable::Rows()) {
        if (!section.ReadSection(CString(row.TypeCode), file)) continue;
        const CString model(row.DisplayName);
        CPhoneSetting* phone = firstOfModel(m_phones, model);
        if (!phone) {
            // A model the user does not have yet gets a new entry, so an import can add phones as
            // well as change them.
            m_phones.push_back(std::make_unique<CPhoneSetting>());
            phone = m_phones.back().get();
        }
        phone->ReadProfile(&section);
        // Set after ReadProfile so that the name is the table's own, whatever the profile read did
        // to it. firstOfModel and ApplyDefaultLayout depend on that name.
        phone->ModelName = model;
    }
    section.ReadSection(CString(kGeneralSection), file);
    // A count beyond what the client can hold is a damaged file, not a wish for more keys.
    const int asked = section.GetInt(CString(kNameKeyCountValue), 0);
    // A missing count reads as 0 and a negative one stays negative; both skip the key loop. A
    // count above the limit is cut after a warning, and the import goes on with the keys that fit.
    const int count = std::min(asked, ClientCfg::kMaxNameKeys);
    if (asked > count) {
        CString text;
        text.FormatMessage(IDS_KEY_FILE_NAME_KEYS_CUT, asked, count);
        SheetBox().ShowWarningIdText(IDS_APP_TITLE, text);
    }
    if (count > 0 && m_pNameKeys) {
        for (int n = 0; n < count; ++n) {
            CNameKeySetting* key = m_pNameKeys->ImportKey(n);
            section.ReadSection(nameKeySection(n), file);
            key->ReadProfile(&section);
            // The image file name is not taken over from the key file; the imported key is given
            // fixed image values instead.
            key->ImageFile.Empty();
            key->ImageChanged = 1;
            key->ImageNumber = 1;
        }
        // One refresh after the loop shows the imported keys together.
        m_pNameKeys->RefreshKeys();
    }
}

void CPhoneSettingsPropPage::OnExport()
{
    // Brings the name-key tick box into m_bExportNameKeys, which ExportTo reads.
    UpdateData(TRUE);
    CString filter;
    filter.LoadString(IDS_KEY_FILE_FILTER);
    const CString folder = documentsFolder();
    CFileDialogEx dialog(FALSE, kKeyFileExtension, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter.GetString(),
                         this, folder.GetString());
    if (dialog.DoModal() != IDOK) return;
    ExportTo(dialog.GetPathName());
}

void CPhoneSettingsPropPage::OnImport()
{
    CString filter;
    filter.LoadString(IDS_KEY_FILE_FILTER);
    const CString folder = documentsFolder();
    CFileDialogEx dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter.GetString(), this,
                         folder.GetString());
    if (dialog.DoModal() == IDOK) {
        ImportFrom(dialog.GetPathName());
        // The import has changed the page's copies only, so the sheet must learn that there is
        // something to save.
        SetModified(TRUE);
    }
    EnableExport();
}
