/*
 * Maps a model index to a list of page definitions, and a definition to a live property page.
 * PagesOf copies one row of a constant table into plain values: the phone first, then its key
 * modules, then a lamp field for Panorel models. No window or page object exists until MakePage
 * gets one of these definitions, picks the page class by its kind and hands ownership to the
 * caller. The pages come out without a phone or key lists; those arrive later through the page's
 * Init.
 */
#include "clientcfg/pages/phonekeypagelayout.h"

#include "clientcfg/pages/clientpageids.h"
#include "clientcfg/pages/phonebusylampfieldproppage.h"
#include "clientcfg/pages/phonekeysmoduleproppage.h"
#include "clientcfg/pages/phonekeysproppage.h"

#include <iterator>

namespace {
// The position of a row in the table below is the model index, so inserting or reordering rows
// changes what an existing index means.
struct PhoneModelKeys {
    UINT TemplateId;
    UINT Bitmap;
    UINT KeyCount;
    UINT ModuleKeyCount; // keys of module 0 on the phone's own page
    int FeatureMask;
    int FirstKeyCode;
    int Modules; // key module pages
    // Decides more than the key codes: it selects the module form and picture, 12 instead of 16
    // module keys, the extra lamp field page, and keeps the phone's own picture when key numbers
    // are asked for.
    bool Panorel;
};

// By model index.
const PhoneModelKeys kPhoneModelKeys[] = {
    {IDD_PHONE_KEYS_DESKLINE2_ENTRY, IDB_PHONE_DESKLINE2_ENTRY, 8, 0, 0, CPhoneKeysPropPage::kFirstKeyCode, 0, false},
    {IDD_PHONE_KEYS_DESKLINE2, IDB_PHONE_DESKLINE2, 12, 0, 1, CPhoneKeysPropPage::kFirstKeyCode, 0, false},
    {IDD_PHONE_KEYS_DESKLINE2, IDB_PHONE_DESKLINE2, 12, 0, 1, CPhoneKeysPropPage::kFirstKeyCode, 0, false},
    {IDD_PHONE_KEYS_DESKLINE2, IDB_PHONE_DESKLINE2, 12, 0, 3, CPhoneKeysPropPage::kFirstKeyCode, 0, false},
    {IDD_PHONE_KEYS_DESKLINE2, IDB_PHONE_DESKLINE2, 12, 0, 3, CPhoneKeysPropPage::kFirstKeyCode, 4, false},
    {IDD_PHONE_KEYS_DESKLINE2_ADVANCE, IDB_PHONE_DESKLINE2_ADVANCE, 19, 0, 3, CPhoneKeysPropPage::kFirstKeyCode, 4, false},
    {IDD_PHONE_KEYS_KD60, IDB_PHONE_KD60, 12, 7, 3, CPhoneKeysPropPage::kFirstKeyCode, 3, false},
    {IDD_PHONE_KEYS_DESKLINE3, IDB_PHONE_DESKLINE3, 12, 0, 1, CPhoneKeysPropPage::kFirstKeyCode, 0, false},
    {IDD_PHONE_KEYS_DESKLINE3, IDB_PHONE_DESKLINE3, 12, 0, 3, CPhoneKeysPropPage::kFirstKeyCode, 0, false},
    {IDD_PHONE_KEYS_DESKLINE3, IDB_PHONE_DESKLINE3, 12, 0, 3, CPhoneKeysPropPage::kFirstKeyCode, 4, false},
    {IDD_PHONE_KEYS_DESKLINE3_ADVANCE, IDB_PHONE_DESKLINE3_ADVANCE, 18, 0, 3, CPhoneKeysPropPage::kFirstKeyCode, 4, false},
    {IDD_PHONE_KEYS_PANOREL40, IDB_PHONE_PANOREL40, 6, 0, 3, CPhoneKeysPropPage::kPanorelFirstKeyCode, 2, true},
    {IDD_PHONE_KEYS_PANOREL60, IDB_PHONE_PANOREL60, 8, 0, 3, CPhoneKeysPropPage::kPanorelFirstKeyCode, 2, true},
    {IDD_PHONE_KEYS_PANOREL80, IDB_PHONE_PANOREL80, 9, 0, 3, CPhoneKeysPropPage::kPanorelFirstKeyCode, 2, true},
};
// Matches the module page's 13 keys beside the display plus 3 under it; that page disables buttons
// 14 to 16 by counting from the first one, so the numbers have to change together.
constexpr UINT kModuleKeys = 16;
constexpr UINT kPanorelModuleKeys = 12;
} // namespace

std::vector<PhoneKeyPageDef> CPhoneKeyPageLayout::PagesOf(int model, bool keyNumbers)
{
    // The table has 14 rows, so -1 and 14 both fall back to row 1, while 0 and 13 are used as they
    // are.
    if (model < 0 || model >= static_cast<int>(std::size(kPhoneModelKeys))) model = kDefaultModel;
    const PhoneModelKeys& m = kPhoneModelKeys[model];
    std::vector<PhoneKeyPageDef> pages;
    PhoneKeyPageDef phone;
    phone.TemplateId = m.TemplateId;
    phone.Bitmap = keyNumbers && !m.Panorel ? IDB_PHONE_OUTLINE : m.Bitmap;
    phone.FirstKey = IDC_PHONE_KEY_FIRST;
    phone.KeyCount = m.KeyCount;
    phone.FirstModuleKey = IDC_PHONE_MODULE_KEY_FIRST;
    // ModuleNumber stays 0 in this definition, which gives the phone's own module keys the codes
    // of module 0.
    phone.ModuleKeyCount = m.ModuleKeyCount;
    phone.FeatureMask = m.FeatureMask;
    phone.FirstKeyCode = m.FirstKeyCode;
    pages.push_back(phone);
    // A phone with module keys of its own holds module 0: its other modules count on from 1.
    const int firstModule = m.ModuleKeyCount > 0 ? 1 : 0;
    // A row with 7 module keys of its own and 3 modules yields numbers 1, 2, 3; a row with none of
    // its own and 4 modules yields 0, 1, 2, 3. The number goes into the key codes, so two pages of
    // one phone must not share it.
    for (int n = firstModule; n < firstModule + m.Modules; ++n) {
        PhoneKeyPageDef module;
        module.PageKind = m.Panorel ? PhoneKeyPageDef::Kind::PanorelModule : PhoneKeyPageDef::Kind::Module;
        module.TemplateId = m.Panorel ? IDD_PHONE_PANOREL_MODULE : IDD_PHONE_KEY_MODULE;
        module.Bitmap = m.Panorel ? IDB_PHONE_PANOREL_MODULE : IDB_PHONE_MODULE_PAPER_LABELS;
        module.SelfLabellingBitmap = m.Panorel ? 0 : IDB_PHONE_MODULE_SELF_LABELLING;
        // Module buttons reuse the control ids of a phone's keys, but are entered as module keys.
        // FirstKey and KeyCount stay 0, so KeyCodeOfControl skips its phone branch and builds
        // module codes for them.
        module.FirstModuleKey = IDC_PHONE_KEY_FIRST;
        module.ModuleKeyCount = m.Panorel ? kPanorelModuleKeys : kModuleKeys;
        module.ModuleNumber = n;
        module.FeatureMask = CPhoneKeysPropPage::kAllFeatures;
        module.FirstKeyCode = CPhoneKeysPropPage::kFirstKeyCode;
        // Titles start at 1 in both cases: modules numbered 1 to 3 keep their number, modules
        // numbered 0 to 3 are titled 1 to 4.
        module.TitleNumber = firstModule > 0 ? n : n + 1;
        pages.push_back(module);
    }
    if (m.Panorel) {
        PhoneKeyPageDef lamps;
        lamps.PageKind = PhoneKeyPageDef::Kind::LampField;
        lamps.TemplateId = IDD_PHONE_LAMP_FIELD;
        lamps.FirstModuleKey = IDC_PHONE_KEY_FIRST;
        // 5 columns of 18 keys make 90. MakePage passes the columns and rows themselves, so this
        // product only describes the page to readers of the definition.
        lamps.ModuleKeyCount = kLampFieldColumns * kKeysPerLampFieldColumn;
        lamps.FeatureMask = CPhoneKeysPropPage::kAllFeatures;
        lamps.FirstKeyCode = CPhoneKeysPropPage::kFirstKeyCode;
        pages.push_back(lamps);
    }
    return pages;
}

std::unique_ptr<CPhoneKeysPropPage> CPhoneKeyPageLayout::MakePage(const PhoneKeyPageDef& s, const CString& modelTitle)
{
    CString title;
    // There is no default case; a kind outside the enumerators falls out of the switch and yields
    // a null pointer, which the caller has to expect.
    switch (s.PageKind) {
    case PhoneKeyPageDef::Kind::Phone:
        return std::make_unique<CPhoneKeysPropPage>(s.TemplateId, s.Bitmap, s.FirstKey, s.KeyCount, s.FirstModuleKey,
                                                    s.ModuleKeyCount, modelTitle, s.ModuleNumber, s.FeatureMask, s.FirstKeyCode);
    case PhoneKeyPageDef::Kind::Module:
        title.FormatMessage(IDS_KEY_MODULE_TITLE, s.TitleNumber);
        // The definition's FirstKeyCode is not passed on here, because the module page's
        // constructor gives its base class kFirstKeyCode itself.
        return std::make_unique<CPhoneKeysModulePropPage>(s.TemplateId, s.Bitmap, s.SelfLabellingBitmap, s.FirstKey, s.KeyCount,
                                                          s.FirstModuleKey, s.ModuleKeyCount, title, s.ModuleNumber, s.FeatureMask);
    case PhoneKeyPageDef::Kind::PanorelModule:
        title.FormatMessage(IDS_KEY_MODULE_TITLE, s.TitleNumber);
        return std::make_unique<CPhoneKeysPropPage>(s.TemplateId, s.Bitmap, s.FirstKey, s.KeyCount, s.FirstModuleKey,
                                                    s.ModuleKeyCount, title, s.ModuleNumber, s.FeatureMask, s.FirstKeyCode);
    case PhoneKeyPageDef::Kind::LampField:
        title.LoadString(IDS_LAMP_FIELD_TITLE);
        return std::make_unique<CPhoneBusyLampFieldPropPage>(title, s.FirstModuleKey, kLampFieldColumns, kKeysPerLampFieldColumn);
    }
    return nullptr;
}
