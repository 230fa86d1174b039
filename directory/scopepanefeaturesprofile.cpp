#include "directory/scopepanefeaturesprofile.h"

#include "console/componentdata.h"
#include "console/pbxserver.h"
#include "console/snapinrootstate.h"
#include "directory/directoryids.h"
#include "directory/featuresprofilesheetdef.h"
#include "directory/scopepanefeaturesprofiles.h"
#include "platform/com/unknwn.h"
#include "store/accesscds.h"

namespace {
constexpr UINT FeatureProfileFolderKind = 4;
constexpr UINT FeatureProfileHelpId = 1045;
} // namespace

const GUID& CScopePaneFeaturesProfile::NodeType()
{
    static const GUID type = MakeGuid("75861675-d3dc-4493-a404-b46fe91f38b4");
    return type;
}

CScopePaneFeaturesProfile::CScopePaneFeaturesProfile(SnapinRootState* root, CPBXServer* server, const FeatureProfileRecord& record)
    : CUserFolder(root, server, FeatureProfileFolderKind, record.FeatureProfileID)
{
    m_canHaveChildren = FALSE;
    SetRecord(record);
}

CScopePaneFeaturesProfile::~CScopePaneFeaturesProfile() = default;

void CScopePaneFeaturesProfile::SetRecord(const FeatureProfileRecord& record)
{
    m_record = record;
    m_displayName = record.DisplayName;
}

CAccessCDS* CScopePaneFeaturesProfile::Access() const
{
    return m_server ? m_server->GetAccessCDS() : nullptr;
}

bool CScopePaneFeaturesProfile::CanWrite() const
{
    CAccessCDS* access = Access();
    return access && access->HasRight(RIGHT_FEATURE_PROFILES_CHANGE);
}

bool CScopePaneFeaturesProfile::IsDefault() const
{
    CAccessCDS* access = Access();
    return access && m_record.FeatureProfileID == access->GetDefaultFeatureProfileID();
}

void CScopePaneFeaturesProfile::ActivateSheet()
{
    if (m_sheet)
        m_sheet->Activate();
}

const GUID& CScopePaneFeaturesProfile::GetNodeType()
{
    return NodeType();
}

void CScopePaneFeaturesProfile::GetScopeImages(int* closedImage, int* openImage)
{
    const bool isDefault = IsDefault();
    if (closedImage)
        *closedImage = isDefault ? IMG_FEATURE_PROFILE_DEFAULT_CLOSED : IMG_FEATURE_PROFILE_CLOSED;
    if (openImage)
        *openImage = isDefault ? IMG_FEATURE_PROFILE_DEFAULT_OPEN : IMG_FEATURE_PROFILE_OPEN;
}

int CScopePaneFeaturesProfile::GetScopeRowImage()
{
    return IsDefault() ? IMG_FEATURE_PROFILE_DEFAULT_ROW : IMG_FEATURE_PROFILE_ROW;
}

BOOL CScopePaneFeaturesProfile::GetScopeRowText(int column, LPCWSTR* text)
{
    if (!text)
        return FALSE;
    m_rowText.Empty();
    switch (column) {
    case 0:
        m_rowText = m_record.DisplayName;
        break;
    case 1:
        m_rowText = m_record.Description;
        break;
    case 2:
        if (m_record.AssignedUsers >= 0)
            m_rowText.Format(L"%d", m_record.AssignedUsers);
        break;
    case 3:
        if (m_record.HasLimit())
            m_rowText.Format(L"%d", m_record.MaxUsers);
        break;
    default:
        break;
    }
    *text = m_rowText.GetString();
    return TRUE;
}

UINT CScopePaneFeaturesProfile::GetHelpId(LPARAM)
{
    return FeatureProfileHelpId;
}

DWORD CScopePaneFeaturesProfile::GetScopeVerbs()
{
    using namespace FolderFlags;
    return CanWrite() ? VerbProperties | VerbPaste | VerbDelete | VerbRefresh | DefaultProperties
                      : VerbProperties | VerbRefresh | DefaultProperties;
}

DWORD CScopePaneFeaturesProfile::GetResultVerbs(LPARAM item)
{
    using namespace FolderFlags;
    const bool write = CanWrite();
    if (item == static_cast<LPARAM>(-2))
        return write ? VerbDelete | VerbRefresh | VerbCopy | DefaultRefresh : VerbRefresh | DefaultRefresh;
    return write ? VerbProperties | VerbDelete | VerbRefresh | VerbCopy | DefaultProperties
                 : VerbProperties | VerbRefresh | DefaultProperties;
}

UINT CScopePaneFeaturesProfile::OnDelete(int count, LPARAM* items)
{
    // The node itself: its parent deletes profiles.
    if (count == 1 && !items) {
        auto* parent = dynamic_cast<CScopePaneFeaturesProfiles*>(GetParent());
        return parent ? parent->DeleteProfiles({this}, false) : 0;
    }
    return CUserFolder::OnDelete(count, items);
}

BOOL CScopePaneFeaturesProfile::CreateScopePage(int index, LPARAM param, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* page)
{
    if (!Access())
        return FALSE;
    if (!m_sheet)
        m_sheet = std::make_unique<CSheetController>(this, MakeFeaturesProfileSheetDef(this));
    return m_sheet->CreatePage(index, param, notifyHandle, page);
}

UINT CScopePaneFeaturesProfile::OnPropertyChange(LPARAM param)
{
    if (param != reinterpret_cast<LPARAM>(this))
        return CUserFolder::OnPropertyChange(param);
    return m_sheet ? m_sheet->TakeRefresh() : 0;
}

SheetSaveResult CScopePaneFeaturesProfile::Save(const FeatureProfileRecord& record, bool makeDefault)
{
    SheetSaveResult result;
    CAccessCDS* access = Access();
    if (!access)
        return result;
    BeginWaitCursor();
    const BOOL ok = access->UpdateFeatureProfileAndDefault(m_record.FeatureProfileID, &record, makeDefault ? TRUE : FALSE);
    EndWaitCursor();
    if (!ok) {
        result.failure = SheetMessage{IDS_APP_TITLE, 0, access->GetLastErrorText()};
        return result;
    }
    const int users = m_record.AssignedUsers;
    SetRecord(record);
    m_record.AssignedUsers = users;
    result.saved = true;
    result.refresh = FolderFlags::PropRefresh;
    // The default images move from the old default profile to this one.
    if (makeDefault)
        if (auto* parent = dynamic_cast<CScopePaneFeaturesProfiles*>(GetParent()))
            parent->UpdateChildItems();
    return result;
}
