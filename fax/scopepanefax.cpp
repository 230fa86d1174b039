/*
 * Shows the fax server as a console node with a summary, a properties sheet and four child
 * folders. ReadServerInfo fetches the server's figures, turns them into display text and rebuilds
 * the summary rows, which the view then gets by pointer from members of the node. The sheet
 * controller owns the saving; once changes are applied, the node takes the pending refresh flags
 * and reads the figures again. Rights and data go through the server's access object, and without
 * one the node has nothing to read and cannot be changed.
 */
#include "fax/scopepanefax.h"

#include "console/pbxserver.h"
#include "console/pbxserverids.h"
#include "console/util/stringhelpers.h"
#include "fax/faxids.h"
#include "fax/faximages.h"
#include "fax/faxserversheetdef.h"
#include "fax/scopepanefaxactivedocs.h"
#include "fax/scopepanefaxarchivedocs.h"
#include "fax/scopepanefaxchannels.h"
#include "fax/scopepanefaxforwardings.h"
#include "platform/com/unknwn.h"
#include "store/accesscds.h"

namespace {
// The right to change the fax server.
constexpr int kFaxNodeChangeRight = 55;
} // namespace

// One static description serves all nodes of this kind; it is built on the first call.
const CNodeKind& CScopePaneFax::Kind()
{
    static const CNodeKind kind{.nodeType = MakeGuid("f8e555a9-4c00-11d3-80bc-00105a653379"),
                                .nameId = IDS_FAX_SERVER,
                                .closedImage = kFaxServerClosedImage,
                                .openImage = kFaxServerOpenImage,
                                .rowImage = kFaxServerRowImage,
                                .columns = {{IDS_COLUMN_NAME, 150}, {IDS_COLUMN_DESCRIPTION, 250}},
                                .serverSlot = CPBXServer::SlotFax,
                                .createServerChild = &MakeServerChild<CScopePaneFax>};
    return kind;
}

CScopePaneFax::CScopePaneFax(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, Kind()), m_sheet(std::make_unique<CSheetController>(this, MakeFaxServerSheetDef(this)))
{
    m_canHaveChildren = TRUE;
}

CScopePaneFax::~CScopePaneFax() = default;

CAccessCDS* CScopePaneFax::Access() const
{
    return m_server ? m_server->GetAccessCDS() : nullptr;
}

// Without an access object the answer is no, so a node that has lost its server is shown as
// read-only.
BOOL CScopePaneFax::CanWrite() const
{
    CAccessCDS* access = Access();
    return access && access->HasRight(kFaxNodeChangeRight);
}

// On failure the rows built earlier stay, but m_infoRead goes false, which empties the header
// title. The display texts must be set before BuildRows, which copies them into the rows.
bool CScopePaneFax::ReadServerInfo()
{
    CAccessCDS* access = Access();
    if (!access || !access->GetFaxServerInfo(&m_info)) {
        m_infoRead = false;
        return false;
    }
    // A negative size is raised to 0 first; cast to unsigned, -1 would become an enormous number.
    FormatSizeKB(&m_info.FaxFilesSizeBText, static_cast<unsigned long long>(std::max<LONGLONG>(m_info.FaxFilesSizeB, 0)));
    FormatSizeKB(&m_info.FaxFilesSizeAText, static_cast<unsigned long long>(std::max<LONGLONG>(m_info.FaxFilesSizeA, 0)));
    // Here zero is treated like a negative value and shown as not available, unlike the two sizes
    // above, where 0 is formatted as a size.
    if (m_info.FaxFilesSizeC > 0)
        FormatSizeKB(&m_info.FaxFilesSizeCText, static_cast<unsigned long long>(m_info.FaxFilesSizeC));
    else
        m_info.FaxFilesSizeCText = LoadText(IDS_FAX_NOT_AVAILABLE_TEXT);
    // An unavailable drive takes precedence, even when it is also marked as a network drive.
    m_info.DriveText = LoadText(m_info.DriveUnavailable ? IDS_FAX_DRIVE_UNAVAILABLE
                                : m_info.NetworkDrive   ? IDS_FAX_DRIVE_NETWORK
                                                        : IDS_FAX_DRIVE_LOCAL);
    m_infoRead = true;
    BuildRows();
    return true;
}

void CScopePaneFax::BuildRows()
{
    // The group number travels in the row's value field, in both helpers; rows with the same
    // number, such as the four about the drive and its sizes, belong together.
    const auto text = [](UINT label, int group, const CString& value) {
        FolderSummaryRow r;
        r.labelId = label;
        r.kind = SummaryRowKind::TextInline;
        r.value = group;
        r.text = value;
        return r;
    };
    const auto number = [](UINT label, int group, long long value) {
        FolderSummaryRow r;
        r.labelId = label;
        r.kind = SummaryRowKind::Number;
        r.value = group;
        r.number = value;
        return r;
    };
    m_rows = {text(IDS_FAX_SUM_VERSION, 0, m_info.Version),
              text(IDS_FAX_SUM_STATUS, 1, m_info.StatusText),
              text(IDS_FAX_SUM_PRINTERS, 1, m_info.Printers),
              number(IDS_FAX_SUM_CHANNELS, 2, m_info.ChannelCount),
              number(IDS_FAX_SUM_NUMBER_OWNERS, 2, m_info.FaxNumberOwnerCount),
              number(IDS_FAX_SUM_FILES, 3, m_info.FaxFilesNumber),
              text(IDS_FAX_SUM_DRIVE, 4, m_info.DriveText),
              text(IDS_FAX_SUM_SIZE_B, 4, m_info.FaxFilesSizeBText),
              text(IDS_FAX_SUM_SIZE_A, 4, m_info.FaxFilesSizeAText),
              text(IDS_FAX_SUM_SIZE_C, 4, m_info.FaxFilesSizeCText)};
}

BOOL CScopePaneFax::GetOcxRows(int* count, const FolderSummaryRow** rows)
{
    // Reads on first use. After a failed read with no earlier rows the list stays empty, so the
    // next call tries again and this one reports a count of 0.
    if (m_rows.empty())
        ReadServerInfo();
    if (count)
        *count = static_cast<int>(m_rows.size());
    if (rows)
        *rows = m_rows.data();
    return TRUE;
}

BOOL CScopePaneFax::GetOcxLinks(int* count, const UINT** ids)
{
    m_links = {IDS_FAX_LINK_PROPERTIES};
    if (count)
        *count = static_cast<int>(m_links.size());
    if (ids)
        *ids = m_links.data();
    return TRUE;
}

BOOL CScopePaneFax::GetOcxHeader(int* mode, LPCWSTR* title, int* value)
{
    // The title is a member because the caller receives a pointer to its text; that pointer is
    // good until the next call. Without a successful last read the title stays empty.
    m_title.Empty();
    if (m_infoRead)
        m_title.FormatMessage(LoadText(IDS_FAX_SUM_TITLE).GetString(), m_info.Host.GetString());
    if (mode)
        *mode = 1;
    if (title)
        *title = m_title.GetString();
    if (value)
        *value = 1;
    return TRUE;
}

UINT CScopePaneFax::OnOcxLink(UINT linkId, CFolder** node)
{
    // The link opens a sheet and leads to no other node, so the output is cleared on each path.
    if (node)
        *node = nullptr;
    if (linkId != IDS_FAX_LINK_PROPERTIES)
        return 0;
    return m_sheet->OpenFromLink();
}

DWORD CScopePaneFax::GetScopeVerbs()
{
    using namespace FolderFlags;
    return VerbProperties | VerbRefresh | DefaultProperties;
}

DWORD CScopePaneFax::GetResultVerbs(LPARAM)
{
    return GetScopeVerbs();
}

BOOL CScopePaneFax::CreateScopePage(int index, LPARAM param, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* page)
{
    if (!Access())
        return FALSE;
    return m_sheet->CreatePage(index, param, notifyHandle, page);
}

BOOL CScopePaneFax::IsSheetOpen()
{
    return m_sheet->IsOpen() ? TRUE : FALSE;
}

void CScopePaneFax::ActivateSheet()
{
    m_sheet->Activate();
}

UINT CScopePaneFax::OnPropertyChange(LPARAM param)
{
    // The controller saved on Apply; the console's notification only refreshes the views.
    if (param != reinterpret_cast<LPARAM>(this))
        return 0;
    // Takes the pending flags from the controller; with none there is nothing new, and the server
    // is not read again.
    const UINT refresh = m_sheet->TakeRefresh();
    if (refresh)
        ReadServerInfo();
    return refresh;
}

UINT CScopePaneFax::ReloadResultData(FolderInsertion*)
{
    ReadServerInfo();
    return 0;
}

void CScopePaneFax::CreateChildren()
{
    // Refreshes the summary before the children are added; a failed read does not stop them from
    // being created.
    ReadServerInfo();
    CFolder::CreateChildren();
    const auto make = [&](CFolder*& slot, CFolder* (*maker)(SnapinRootState*, CPBXServer*)) {
        // A filled slot means the child already exists, so calling this again adds no second node.
        if (slot)
            return;
        slot = maker(m_root, m_server);
        AddChild(slot);
    };
    make(m_channels, &MakeServerChild<CScopePaneFaxChannels>);
    make(m_activeDocs, &MakeServerChild<CScopePaneFaxActiveDocs>);
    make(m_archiveDocs, &MakeServerChild<CScopePaneFaxArchiveDocs>);
    make(m_forwardings, &MakeServerChild<CScopePaneFaxForwardings>);
}

void CScopePaneFax::DestroyChildren()
{
    CFolder::DestroyChildren();
    // Cleared after the base class has taken the children down. A slot left set would make
    // CreateChildren skip that child and keep a stale pointer.
    m_channels = m_activeDocs = m_archiveDocs = m_forwardings = nullptr;
}

void CScopePaneFax::ReleaseData()
{
    // The sheet works on this node, so it is closed before the base class lets go of the node's
    // data.
    m_sheet->Close();
    CServerChildFolder::ReleaseData();
}
