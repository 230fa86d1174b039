/*
 * Shows a read-only list of aggregated relations, loaded at the first enumeration and kept until a
 * refresh or ReleaseData. Load takes ownership of the relation objects and builds one row around
 * each; the row's address is the console's item handle, which GetResultText checks against the
 * current rows. A refresh only clears m_loaded, so the old rows stay in place until the next
 * enumeration replaces them.
 */
#include "directory/scopepanerelations.h"

#include "console/coreids.h"
#include "console/pbxserver.h"
#include "directory/directoryids.h"
#include "platform/com/unknwn.h"
#include "store/accesscds.h"

const CNodeKind& CScopePaneRelations::Kind()
{
    static const CNodeKind kind{.nodeType = MakeGuid("72f51c50-6f95-11de-8a39-0800200c9a66"),
                                .nameId = IDS_RELATIONS,
                                .closedImage = IMG_RELATIONS_CLOSED,
                                .openImage = IMG_RELATIONS_OPEN,
                                .rowImage = IMG_RELATIONS_ROW,
                                .columns = {{IDS_RELATION_SOURCE, 80}, {IDS_RELATION_TARGET, 80}, {IDS_RELATION_TYPE1, 80},
                                            {IDS_RELATION_TYPE2, 80}},
                                .serverSlot = CPBXServer::SlotRelations,
                                .createServerChild = &MakeServerChild<CScopePaneRelations>};
    return kind;
}

CScopePaneRelations::CScopePaneRelations(SnapinRootState* root, CPBXServer* server)
    : CServerChildFolder(root, server, Kind())
{
    // Loaded once into members, because GetResultText returns pointers to these texts.
    m_yes.LoadString(IDS_RELATION_YES);
    m_no.LoadString(IDS_RELATION_NO);
}

CScopePaneRelations::~CScopePaneRelations()
{
    Free();
}

CAccessCDS* CScopePaneRelations::Access() const
{
    return m_server ? m_server->GetAccessCDS() : nullptr;
}

// Rows go first, since they point to the relations deleted below. m_loaded is left alone, so a
// caller that wants a new read has to clear it.
void CScopePaneRelations::Free()
{
    m_rows.clear();
    for (ZCRelation* r : m_relations)
        delete r;
    m_relations.clear();
}

void CScopePaneRelations::Load()
{
    Free();
    CAccessCDS* access = Access();
    if (!access)
        return;
    BeginWaitCursor();
    // The objects returned in m_relations belong to this node from here on and are deleted in
    // Free().
    const BOOL read = access->GetAggregatedRelations(&m_relations, this);
    EndWaitCursor();
    // A failure leaves the list empty and is tried again at the next enumeration.
    if (!read)
        return;
    // Sized once before any address is taken: growing the container later could move the rows and
    // break the handles stored in value.
    m_rows.resize(m_relations.size());
    for (size_t i = 0; i < m_relations.size(); ++i) {
        m_rows[i].owner = this;
        m_rows[i].value = reinterpret_cast<LPARAM>(&m_rows[i]);
        m_rows[i].relation = m_relations[i];
    }
    m_loaded = true;
}

// Only the first column has text in the node's own row.
BOOL CScopePaneRelations::GetScopeRowText(int column, LPCWSTR* text)
{
    return column == 0 ? CServerChildFolder::GetScopeRowText(column, text) : FALSE;
}

BOOL CScopePaneRelations::GetNextResultItem(UINT_PTR* cursor, FolderResultRecord** record, int* image)
{
    if (!cursor || !record)
        return FALSE;
    // Here the caller's cursor is the row index itself: 0 may trigger the load, and with 5 rows a
    // cursor of 5 ends the list.
    if (*cursor == 0 && !m_loaded)
        Load();
    if (*cursor >= m_rows.size() || !m_rows[*cursor].relation)
        return FALSE;
    *record = &m_rows[*cursor];
    if (image)
        *image = IMG_RELATION_ROW;
    ++*cursor;
    return TRUE;
}

// A name longer than MaxNameLength is replaced entirely by "...", not shortened; one of exactly
// that length is still shown. Otherwise the result points into the given string, which must stay
// alive.
const wchar_t* CScopePaneRelations::ShownName(const std::wstring& name)
{
    return name.size() > static_cast<size_t>(MaxNameLength) ? L"..." : name.c_str();
}

BOOL CScopePaneRelations::GetResultText(int column, LPARAM item, LPCWSTR* text)
{
    if (!text)
        return FALSE;
    *text = L"";
    // The address is compared with the bounds of the row array before it is dereferenced, so a
    // handle outside the current rows gives an empty text and FALSE.
    const auto* row = reinterpret_cast<const RelationRow*>(item);
    // Only a row of the current list.
    if (!row || m_rows.empty() || row < m_rows.data() || row >= m_rows.data() + m_rows.size() || !row->relation)
        return FALSE;
    const ZCRelation& r = *row->relation;
    switch (column) {
    case 0: *text = ShownName(r.PartyName); return TRUE;
    case 1: *text = ShownName(r.TargetName); return TRUE;
    case 2: *text = (r.Flag1 ? m_yes : m_no).GetString(); return TRUE;
    case 3: *text = (r.Flag2 ? m_yes : m_no).GetString(); return TRUE;
    default: return FALSE;
    }
}

int CScopePaneRelations::GetResultImage(LPARAM)
{
    return IMG_RELATION_ROW;
}

DWORD CScopePaneRelations::GetResultVerbs(LPARAM)
{
    return FolderFlags::VerbRefresh | FolderFlags::DefaultRefresh;
}

DWORD CScopePaneRelations::GetScopeVerbs()
{
    return FolderFlags::VerbRefresh | FolderFlags::DefaultRefresh;
}

UINT CScopePaneRelations::ReloadResultData(FolderInsertion*)
{
    // The existing rows are kept for now; Load() frees them when the next enumeration begins.
    m_loaded = false;
    return FolderFlags::ReloadSelectNode;
}

BOOL CScopePaneRelations::GetStatusText(CString* text, int countOrItemFlag, const LPARAM*)
{
    // Only the total is offered; with a selection there is no text from here.
    if (!text || countOrItemFlag != 0)
        return FALSE;
    *text = CFolder::ItemCountText(RelationCount());
    return TRUE;
}

void CScopePaneRelations::ReleaseData()
{
    Free();
    // Needed after Free(), as the next enumeration would otherwise take the emptied list for a
    // loaded one.
    m_loaded = false;
    CServerChildFolder::ReleaseData();
}
