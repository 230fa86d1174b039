#pragma once
// CPhoneKeyPageLayout: which key pages a desk phone model has (the phone itself, its key modules
// and its busy lamp field) and how each is made: form, picture, key buttons and key codes.
#include "platform/mfc/cstring.h"
#include "platform/win/wintypes.h"

#include <memory>
#include <vector>

class CPhoneKeysPropPage;

struct PhoneKeyPageDef {
    enum class Kind { Phone, Module, PanorelModule, LampField };
    Kind PageKind = Kind::Phone;
    UINT TemplateId = 0;
    UINT Bitmap = 0;
    UINT SelfLabellingBitmap = 0; // a module's second picture
    UINT FirstKey = 0;
    UINT KeyCount = 0;
    UINT FirstModuleKey = 0;
    UINT ModuleKeyCount = 0;
    int ModuleNumber = 0;
    int FeatureMask = 0;
    int FirstKeyCode = 0;
    int TitleNumber = 0; // the number in a module page's title
};

class CPhoneKeyPageLayout {
public:
    static constexpr int kDefaultModel = 1;
    static constexpr int kLampFieldColumns = 5;
    static constexpr int kKeysPerLampFieldColumn = 18;

    // The pages of a model index in sheet order; an index outside the models stands for the default
    // model. With Ctrl and Shift held the phone's picture shows its key numbers (not on Panorel).
    static std::vector<PhoneKeyPageDef> PagesOf(int model, bool keyNumbers);
    // The page a definition describes; the phone's own page takes modelTitle as its title.
    static std::unique_ptr<CPhoneKeysPropPage> MakePage(const PhoneKeyPageDef& def, const CString& modelTitle);
};
