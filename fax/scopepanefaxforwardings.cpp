/*
 * Lists fax forwardings as result rows and opens a property sheet for the user of a chosen row.
 * ReadRows fills the rows from the data access object, and the text and page methods find a row
 * again from its item value through RowOf. One sheet controller serves the whole list: it is made
 * at the first page request and kept for later ones. The user it works on is held in m_sheetUser
 * and m_sheetUserName, which change only while no sheet is open.
 */
#include "fax/scopepanefaxforwardings.h"

#include "console/pbxserver.h"
#include "fax/faxforwardingsheetdef.h"
#include "fax/faxids.h"
#include "fax/faximages.h"
#include "platform/com/unknwn.h"
#include "store/accesscds.h"

namespace {
constexpr int kColumnNumber = 0, kColumnPublic = 1, kColumnUser = 2, kColumnClient = 3, kColumnEmail = 4, kColumnPrinter = 5;
} // namespace

const CNodeKind& CScopePaneFaxForwardings::Kind()
{
    static const CNodeKind kind{.nodeType = MakeGuid("f8e555ad-4c00-11d3-80bc-00105a653379"),
                                .nameId = IDS_FAX_FORWARDINGS,
                                .closedImage = kFaxForwardingsClosedImage,
                                .openImage = kFaxForwardingsOpenImage,
                                .rowImage = kFaxForwardingsClosedImage,
                                .helpId = IDS_FAX_FORWARDINGS,
                                .columns = {{IDS_FAX_COLUMN_NUMBER, 200},
                                            {IDS_FAX_COLUMN_PUBLIC, 200},
                                            {IDS_FAX_COLUMN_USER, 200},
                                            {IDS_FAX_COLUMN_CLIENT, 125},
                                            {IDS_FAX_COLUMN_EMAIL, 125},
                                            {IDS_FAX_COLUMN_PRINTER, 125}}};
    return kind;
}

CScopePaneFaxForwardings::CScopePaneFaxForwardings(SnapinRootState* root, CPBXServer* server)
    : CFaxListFolder<FaxForwardingRow>(root, server, Kind()), m_yes(LoadText(IDS_FAX_YES)), m_no(LoadText(IDS_FAX_NO))
{
}

void CScopePaneFaxForwardings::ReadRows(std::list<FaxForwardingRow>& rows)
{
    // Without a data access object the vector stays empty, so the list gets no rows and no error
    // is raised here.
    std::vector<FaxForwardingViewRecord> forwardings;
    if (CAccessCDS* access = Access())
        access->GetFaxForwardings(&forwardings);
    for (FaxForwardingViewRecord& f : forwardings)
        rows.emplace_back().forwarding = std::move(f);
}

BOOL CScopePaneFaxForwardings::GetResultText(int column, LPARAM item, LPCWSTR* text)
{
    // Static, because the caller keeps the pointer after the return; it is set before the row
    // lookup so that even a FALSE result for an unknown row leaves a readable text.
    static const wchar_t kEmpty[] = L"";
    if (!text)
        return FALSE;
    *text = kEmpty;
    const FaxForwardingRow* row = RowOf(item);
    if (!row)
        return FALSE;
    const FaxForwardingViewRecord& f = row->forwarding;
    // Takes the string by reference: the pointer handed out must lie in the row or in m_no, as the
    // buffer of a local copy could be gone once the lambda returns.
    const auto orNo = [this](const CString& s) { return s.IsEmpty() ? m_no.GetString() : s.GetString(); };
    switch (column) {
    case kColumnNumber: *text = f.Number.GetString(); return TRUE;
    case kColumnPublic: *text = f.PublicNumbers.GetString(); return TRUE;
    case kColumnUser: *text = f.Name.GetString(); return TRUE;
    case kColumnClient: *text = (f.FaxClientForwarding ? m_yes : m_no).GetString(); return TRUE;
    case kColumnEmail: *text = orNo(f.EmailForwardings); return TRUE;
    case kColumnPrinter: *text = orNo(f.PrinterForwardings); return TRUE;
    default: return FALSE;
    }
}

DWORD CScopePaneFaxForwardings::GetResultVerbs(LPARAM item)
{
    using namespace FolderFlags;
    // The item value -2 gets refresh alone; other values get properties as their default, without
    // a check that a row exists. GetResultPageCount makes that check.
    if (item == static_cast<LPARAM>(-2))
        return VerbRefresh | DefaultRefresh;
    return VerbProperties | VerbRefresh | DefaultProperties;
}

int CScopePaneFaxForwardings::GetResultPageCount(LPARAM item)
{
    return RowOf(item) ? 1 : 0;
}

BOOL CScopePaneFaxForwardings::CreateResultPage(LPARAM item, int index, LPARAM param, LONG_PTR notifyHandle,
                                                HPROPSHEETPAGE_VALUE* page)
{
    const FaxForwardingRow* row = RowOf(item);
    if (!row || !Access())
        return FALSE;
    if (!m_sheet)
        m_sheet = std::make_unique<CSheetController>(this, MakeFaxForwardingSheetDef(this));
    // Index 0 begins a new sheet. If one is already open it is brought forward and the page
    // refused, so the stored user cannot change under the open sheet.
    if (index == 0) {
        if (m_sheet->IsOpen()) {
            m_sheet->Activate();
            return FALSE;
        }
        m_sheetUser = row->forwarding.UserID;
        m_sheetUserName = row->forwarding.Name;
    }
    return m_sheet->CreatePage(index, param, notifyHandle, page);
}

BOOL CScopePaneFaxForwardings::IsSheetOpen()
{
    return m_sheet && m_sheet->IsOpen() ? TRUE : FALSE;
}

void CScopePaneFaxForwardings::ActivateSheet()
{
    if (m_sheet)
        m_sheet->Activate();
}

UINT CScopePaneFaxForwardings::OnRowPropertyChange(const FaxForwardingRow&)
{
    return m_sheet ? m_sheet->TakeRefresh() : 0;
}

void CScopePaneFaxForwardings::ReleaseData()
{
    // The sheet was built on this folder, so it is closed before the base class releases the data.
    if (m_sheet)
        m_sheet->Close();
    CFaxListFolder<FaxForwardingRow>::ReleaseData();
}

DWORD CScopePaneFaxForwardings::GetScopeVerbs()
{
    return FolderFlags::VerbRefresh | FolderFlags::DefaultRefresh;
}

BOOL CScopePaneFaxForwardings::GetStatusText(CString* text, int countOrItemFlag, const LPARAM* items)
{
    // With number 21, no public number and user A, the line is the number label, ": 21, ", the
    // user label and ": A"; an empty public number drops its label too.
    return StatusText(text, countOrItemFlag, items, [](const FaxForwardingRow& row) {
        const FaxForwardingViewRecord& f = row.forwarding;
        CString line = LoadText(IDS_FAX_COLUMN_NUMBER) + L": " + f.Number;
        if (!f.PublicNumbers.IsEmpty())
            line += L", " + LoadText(IDS_FAX_COLUMN_PUBLIC) + L": " + f.PublicNumbers;
        return line + L", " + LoadText(IDS_FAX_COLUMN_USER) + L": " + f.Name;
    });
}
