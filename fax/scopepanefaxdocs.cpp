/*
 * Forms the common list of fax jobs for folders that differ in the state mask they pass to the
 * constructor. ReadRows fetches the jobs matching that mask, and columns, sorting and status line
 * are made from these rows. The command table drives the row menu: GetMenuItem shows an entry,
 * CommandEnabled judges it by the job's status, and OnCommand applies the same test again before
 * it sends the action to the store. Deletion of selected rows takes its own path through OnDelete,
 * with callbacks for the base class.
 */
#include "fax/scopepanefaxdocs.h"

#include "console/pbxserver.h"
#include "fax/faxdocsheetdef.h"
#include "platform/mfc/ui/menu.h"
#include "fax/faxids.h"
#include "platform/mfc/ui/uidefs.h"
#include "store/accesscds.h"

#include <QRegularExpression>
#include <cmath>

namespace {

constexpr int kColumnJob = 0, kDocsColumnState = 1, kColumnDate = 2, kColumnDestination = 3, kColumnStatusText = 4;
constexpr long kMenuSeparator = MF_SEPARATOR;
constexpr int kActionPause = 2;
constexpr int kActionResume = 3;
constexpr int kActionDelete = 4;

// The command is also the ID of the menu text. The status is the ID of its explanation, and text
// is the ID of the string sent to the store along with the action.
struct DocCommand {
    UINT command;
    UINT status;
    int action;
    UINT text;
};
// The row menu by index (0 is a separator), and what each command sends.
const DocCommand kDocCommands[] = {
    {0, 0, 0, 0},
    {IDS_FAX_DOC_PAUSE, IDS_FAX_DOC_PAUSE_STATUS, kActionPause, IDS_FAX_DOC_PAUSE_TEXT},
    {IDS_FAX_DOC_RESUME, IDS_FAX_DOC_RESUME_STATUS, kActionResume, IDS_FAX_DOC_RESUME_TEXT},
    {IDS_FAX_DOC_RESTART, IDS_FAX_DOC_RESTART_STATUS, kActionResume, IDS_FAX_DOC_RESTART_TEXT},
};

} // namespace

// The order must match the column indexes above, by which GetResultText and CompareItems tell the
// columns apart.
std::vector<std::pair<UINT, int>> CScopePaneFaxDocs::Columns()
{
    return {{IDS_FAX_COLUMN_JOB, 100},
            {IDS_FAX_COLUMN_STATE, 150},
            {IDS_FAX_COLUMN_DATE, 100},
            {IDS_FAX_COLUMN_DESTINATION, 125},
            {IDS_FAX_COLUMN_STATE_TEXT, 150}};
}

CScopePaneFaxDocs::CScopePaneFaxDocs(SnapinRootState* root, CPBXServer* server, const CNodeKind& kind, unsigned stateMask)
    : CFaxListFolder<FaxDocRow>(root, server, kind), m_mask(stateMask)
{
}

CScopePaneFaxDocs::~CScopePaneFaxDocs() = default;

void CScopePaneFaxDocs::ReadRows(std::list<FaxDocRow>& rows)
{
    std::vector<FaxJobQueueRecord> jobs;
    if (CAccessCDS* access = Access())
        access->GetFaxJobs(&jobs, m_mask);
    for (FaxJobQueueRecord& job : jobs) {
        FaxDocRow& row = rows.emplace_back();
        row.job = std::move(job);
        // A job without a valid time keeps an empty text, so its date cell stays blank.
        if (row.job.Time.GetStatus() == COleDateTime::valid)
            row.timeText = row.job.Time.Format();
    }
}

BOOL CScopePaneFaxDocs::GetResultText(int column, LPARAM item, LPCWSTR* text)
{
    static const wchar_t kEmpty[] = L"";
    if (!text)
        return FALSE;
    *text = kEmpty;
    const FaxDocRow* row = RowOf(item);
    if (!row)
        return FALSE;
    switch (column) {
    // The job and state columns share this buffer, so a text returned for one must be used before
    // the other is asked for.
    case kColumnJob: m_text.Format(L"%d", row->job.JobID); *text = m_text.GetString(); return TRUE;
    case kDocsColumnState: *text = GetFaxDocumentStateText(&m_text, static_cast<unsigned>(row->job.Status))->GetString(); return TRUE;
    case kColumnDate: *text = row->timeText.GetString(); return TRUE;
    case kColumnDestination: *text = row->job.Destination.GetString(); return TRUE;
    case kColumnStatusText: *text = row->job.StatusText.GetString(); return TRUE;
    default: return FALSE;
    }
}

// Turns an OLE date into a number that grows with time. Before the epoch, -1.25 means 06:00 and
// -1.75 means 18:00 of the same day, so the raw values sort the wrong way round. Here they become
// -1 + 0.25 = -0.75 and -1 + 0.75 = -0.25, which puts the morning first.
double CScopePaneFaxDocs::LinearDate(DATE date)
{
    if (date >= 0)
        return date;
    // Before the epoch the whole days count back and the time of day forward.
    const double days = std::trunc(date);
    return days + (days - date);
}

// Compares only the date column, by time and not by its formatted text. FALSE means that no order
// was decided here, which is also the answer when either job has no valid time.
BOOL CScopePaneFaxDocs::CompareItems(int column, LPARAM item1, LPARAM item2, int* result)
{
    if (column != kColumnDate || !result)
        return FALSE;
    const FaxDocRow* a = RowOf(item1);
    const FaxDocRow* b = RowOf(item2);
    if (!a || !b || a->job.Time.GetStatus() != COleDateTime::valid || b->job.Time.GetStatus() != COleDateTime::valid)
        return FALSE;
    const double x = LinearDate(a->job.Time.m_dt), y = LinearDate(b->job.Time.m_dt);
    *result = x < y ? -1 : (x > y ? 1 : 0);
    return TRUE;
}

// The status is compared as a whole value, not as a mask. For status 4, Pause is off while Resume
// and Restart are both on; for 64 all three are off and only Delete remains.
bool CScopePaneFaxDocs::CommandEnabled(UINT command, int status)
{
    switch (command) {
    case IDS_FAX_DOC_PAUSE: return status == 1 || status == 2 || status == 8 || status == 128;
    case IDS_FAX_DOC_RESUME: return status == 4;
    case IDS_FAX_DOC_RESTART: return status != 64 && status != 256 && status != 512 && status != 2048;
    case IDS_FAX_DOC_DELETE: return true;
    default: return false;
    }
}

BOOL CScopePaneFaxDocs::GetMenuItem(LPARAM item, int index, LPCWSTR* text, LPCWSTR* statusText, long* command, long* flags)
{
    if (!item || index < 0 || index >= static_cast<int>(std::size(kDocCommands)) || !text || !statusText || !command || !flags || *command != 0)
        return FALSE;
    const FaxDocRow* row = RowOf(item);
    if (!row)
        return FALSE;
    const DocCommand& c = kDocCommands[index];
    if (!c.command) {
        static const wchar_t kEmpty[] = L"";
        *text = *statusText = kEmpty;
        *command = 0;
        *flags = kMenuSeparator;
        return TRUE;
    }
    // The table index also selects the string slot, so both string arrays need a slot for every
    // entry of the table.
    m_menuText[index].LoadString(c.command);
    m_menuStatus[index].LoadString(c.status);
    *text = m_menuText[index].GetString();
    *statusText = m_menuStatus[index].GetString();
    *command = static_cast<long>(c.command);
    // Without the right nothing is offered to control.
    *flags = CanWrite() && CommandEnabled(c.command, row->job.Status) ? 0 : MenuGreyed;
    return TRUE;
}

// The status is tested again here, so a command that does not fit the listed job goes no further
// than the base class. CmdSelectNode is returned only when the store accepted the action.
UINT CScopePaneFaxDocs::OnCommand(LPARAM item, UINT command, FolderInsertion* out)
{
    const UINT result = CFaxListFolder<FaxDocRow>::OnCommand(item, command, out);
    FaxDocRow* row = RowOf(item);
    CAccessCDS* access = Access();
    if (!row || !access || !CanWrite() || !CommandEnabled(command, row->job.Status))
        return result;
    int action = 0;
    UINT textId = 0;
    // Delete is not in the menu table, so its action and text are set here.
    if (command == IDS_FAX_DOC_DELETE) {
        action = kActionDelete;
        textId = IDS_FAX_DOC_DELETE_TEXT;
    }
    // Resume and Restart send the same action and differ in the text that goes with it. The
    // separator has command 0 and is passed over.
    for (const DocCommand& c : kDocCommands)
        if (c.command && c.command == command) {
            action = c.action;
            textId = c.text;
        }
    if (!action)
        return result;
    return access->ControlFaxJob(row->job.JobID, action, LoadText(textId)) ? FolderFlags::CmdSelectNode : result;
}

// An item of -2 stands for several selected jobs, which have no common sheet, so Properties is
// left out and Refresh is the default.
DWORD CScopePaneFaxDocs::GetResultVerbs(LPARAM item)
{
    using namespace FolderFlags;
    const bool several = item == static_cast<LPARAM>(-2);
    if (CanWrite())
        return several ? (VerbDelete | VerbRefresh | DefaultRefresh) : (VerbProperties | VerbDelete | VerbRefresh | DefaultProperties);
    return several ? (VerbRefresh | DefaultRefresh) : (VerbProperties | VerbRefresh | DefaultProperties);
}

UINT CScopePaneFaxDocs::OnDelete(int count, LPARAM* items)
{
    Deletion d;
    d.captionId = IDS_FAX_DELETE_DOC_CAPTION;
    d.question = LoadText(IDS_FAX_DELETE_DOC);
    if (count > 1)
        d.question.FormatMessage(LoadText(IDS_FAX_DELETE_DOCS).GetString(), count);
    const CString reason = LoadText(IDS_FAX_DOC_DELETE_TEXT);
    // The reason is captured by value because it is a local of this method, and AsRead tells the
    // store which state of the job was listed.
    d.remove = [this, reason](FaxDocRow& row) { return Access()->DeleteFaxJob(row.job.JobID, kActionDelete, reason, row.job.AsRead) != FALSE; };
    d.failure = [](const FaxDocRow& row) {
        CString text;
        text.FormatMessage(LoadText(IDS_FAX_DELETE_DOC_FAILED).GetString(), row.job.JobID);
        return text;
    };
    // A job changed since the list read it (by the fax server, often): no page shows most of its
    // fields, so the change is said without the store's name of the field.
    d.reason = [](const FaxDocRow&, const CString& text) {
        // From "The field Status was changed by PC7 after you read it" the group takes PC7, which
        // goes into the folder's own wording. A text that does not match is shown unchanged.
        static const QRegularExpression changed(QStringLiteral("^The field .* was changed by (.*?) after you read it"));
        const QRegularExpressionMatch m = changed.match(text.q());
        if (!m.hasMatch()) return text;
        CString said;
        said.FormatMessage(LoadText(IDS_FAX_DOC_CHANGED).GetString(), CString(m.captured(1)).GetString());
        return said;
    };
    return DeleteRows(count, items, d);
}

int CScopePaneFaxDocs::GetResultPageCount(LPARAM item)
{
    return RowOf(item) ? 3 : 0;
}

// The callback keeps the job ID and not the row, so building the sheet does not depend on the row
// still being there.
BOOL CScopePaneFaxDocs::CreateResultPage(LPARAM item, int index, LPARAM param, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* page)
{
    FaxDocRow* row = RowOf(item);
    if (!row || !Access())
        return FALSE;
    const int id = row->job.JobID;
    return CreateRowPage(id, [this, id] { return MakeFaxDocSheetDef(Access(), id); }, index, param, notifyHandle, page);
}

// The base class receives a function that words one row; the state text uses a local buffer and
// leaves m_text untouched.
BOOL CScopePaneFaxDocs::GetStatusText(CString* text, int countOrItemFlag, const LPARAM* items)
{
    return StatusText(text, countOrItemFlag, items, [](const FaxDocRow& row) {
        CString state, id;
        id.Format(L"%d", row.job.JobID);
        return LoadText(IDS_FAX_COLUMN_JOB) + L": " + id + L", " + LoadText(IDS_FAX_COLUMN_STATE) + L": " +
               *GetFaxDocumentStateText(&state, static_cast<unsigned>(row.job.Status));
    });
}
