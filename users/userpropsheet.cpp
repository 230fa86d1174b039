#include "users/userpropsheet.h"

#include "console/basepropertypage.h"
#include "console/sheetcontroller.h"
#include "store/accesscds.h"
#include "users/userdata.h"
#include "users/userids.h"

#include <QAbstractButton>

namespace {
// Where a user sheet opens, from its own place.
constexpr int kSheetOffsetX = 60;
constexpr int kSheetOffsetY = 20;

CString SheetTitle(UINT captionId, const CUserData* user)
{
    CString title;
    title.FormatMessage(LoadText(captionId).GetString(), user ? user->Name.GetString() : L"");
    return title;
}
} // namespace

CUserPropSheet::CUserPropSheet(UINT captionId, CWnd* parent, CUserData* user, CAccessCDS* access, CUserFolder* folder)
    : CUserPropSheet(SheetTitle(captionId, user), parent, user, access, folder)
{
}

CUserPropSheet::CUserPropSheet(const CString& title, CWnd* parent, CUserData* user, CAccessCDS* access,
                               CUserFolder* folder)
    : CPropertySheet(title.GetString(), parent), m_pUser(user), m_pAccess(access), m_pFolder(folder), m_pOwner(parent)
{
    SetTitle(title.GetString());
}

CUserPropSheet::~CUserPropSheet() = default;

INT_PTR CUserPropSheet::DoModal()
{
    SheetDef def;
    def.pages = Pages();
    def.collectOrder = WriteBackOrder();
    def.read = [this](SheetMessage*) -> std::unique_ptr<SheetData> {
        auto data = std::make_unique<UserSheetData>();
        // The pages edit a copy: what the opener holds changes only by a save, and Cancel leaves it.
        if (m_pUser) data->owned = m_pUser->Copy();
        data->user = data->owned.get();
        data->access = m_pAccess;
        data->folder = m_pFolder;
        return data;
    };
    // A sheet that saves through its opener's Apply has that Apply's transaction.
    if (m_pAccess && !m_opener) def.oneWrite = m_pAccess->OneWriteHook();
    def.save = [this](SheetData& data) {
        auto& d = static_cast<UserSheetData&>(data);
        AfterWriteBack(d);
        // The opener shows its own failure; a save from the context menu hands its text to the
        // controller, which names a refused field by its label.
        SheetSaveResult result;
        result.saved = HandBack(d, &result.failure);
        // Stored: the copy goes on from the record as saved (what it read, the numbers' keys).
        const bool renewCopy = m_pUser && d.user;
        if (result.saved && (renewCopy || m_stored))
            result.stored = [this, &d, renewCopy] {
                if (renewCopy) d.user->Assign(*m_pUser);
                if (m_stored) m_stored();
                return 0u;
            };
        return result;
    };
    def.itemName = m_itemName;
    // The pages' messages go through the opener, so the controller has no node of its own.
    m_controller = std::make_unique<CSheetController>(nullptr, std::move(def));
    HPROPSHEETPAGE_VALUE handle = nullptr;
    for (int i = 0; m_controller->CreatePage(i, 0, 0, &handle); ++i)
        AddPage(static_cast<HPROPSHEETPAGE>(handle));
    if (m_opener) m_opener->SetModalSheet(m_controller.get());
    const INT_PTR result = CPropertySheet::DoModal();
    if (m_opener) m_opener->SetModalSheet(nullptr);
    m_controller.reset();
    return result;
}

bool CUserPropSheet::HandBack(UserSheetData& d, SheetMessage* failure)
{
    if (!m_pUser || !d.user) return !m_save || m_save(d, failure);
    // The opener's record as it was, for a save that fails: a refused change must not stay in it.
    const std::unique_ptr<CUserData> before = m_save ? m_pUser->Copy() : nullptr;
    m_pUser->Assign(*d.user);
    if (!m_save) return true;
    UserSheetData opener;
    opener.user = m_pUser;
    opener.access = d.access;
    opener.folder = d.folder;
    if (!m_save(opener, failure)) {
        m_pUser->Assign(*before);
        return false;
    }
    return true;
}

BOOL CUserPropSheet::OnInitDialog()
{
    CPropertySheet::OnInitDialog();
    // Its pages save at every Apply: a change in any of them offers it.
    for (int i = 0; i < GetPageCount(); ++i)
        if (auto* page = dynamic_cast<CBasePropertyPage*>(GetPage(i))) page->OfferApplyOnChange();
    if (m_pAccess && !m_pAccess->HasRight(RIGHT_CHANGE_USER))
        if (QAbstractButton* ok = GetButton(PSBTN_OK)) ok->setEnabled(false);
    RECT r{};
    GetWindowRect(&r);
    MoveWindow(r.left + kSheetOffsetX, r.top + kSheetOffsetY, r.right - r.left, r.bottom - r.top, FALSE);
    return TRUE;
}

CBasePropertyPage* CUserPropSheet::Page(UINT templateId) const
{
    return m_controller ? m_controller->Page(templateId) : nullptr;
}
