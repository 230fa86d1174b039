/*
 * Shows one change log period as a node with a list of its entries. An enumeration through
 * GetNextResultItem makes LoadEntries read the period from the server, keep the entries m_filter
 * takes and store their texts in m_texts. Text, sorting, status and double-click calls then find
 * their row by item number through RowOf. The property page edits the filter: OnPropertyChange
 * stores it, and the next enumeration applies it. Row pointers and cell texts last until the next
 * LoadEntries.
 */
#include "server/scopepanechangelogperiod.h"

#include "console/pbxserver.h"
#include "console/util/datecompare.h"
#include "server/logperiodpropfilterpage.h"
#include "server/serverids.h"
#include "server/serverimages.h"
#include "server/timetextformatter.h"
#include "store/accesscds.h"
#include "platform/com/unknwn.h"
#include "platform/storeclient/cmchangelogtext.h"
#include "platform/win/timeformat.h"

#include <QHash>
#include <QLocale>

#include <iterator>

namespace {
// Properties and refresh, open as the default verb.
constexpr DWORD PeriodScopeVerbs = 0x1009;
// Stands in for a missing text, so that callers get a pointer they can read and not null.
const wchar_t* const NoText = L"";

CString DateOnly(const COleDateTime& d)
{
    // Periods hold midnights: the date alone.
    return d.GetStatus() == COleDateTime::invalid ? CString() : d.Format();
}
} // namespace

bool ChangeLogFilter::SameAs(const ChangeLogFilter& o) const
{
    return User.CompareNoCase(o.User) == 0 && ItemName.CompareNoCase(o.ItemName) == 0 && Kind.CompareNoCase(o.Kind) == 0 &&
           OriginalValue.CompareNoCase(o.OriginalValue) == 0 && ModifiedValue.CompareNoCase(o.ModifiedValue) == 0;
}

// An entry must meet all five conditions, and an empty condition takes any value. The whole value
// is compared, without regard to case: "smith" takes "Smith", but "smi" does not. Kind is matched
// against the localized name.
bool ChangeLogFilter::Takes(const ChangeLogRecord& e) const
{
    const auto fits = [](const CString& condition, const CString& value) {
        return condition.IsEmpty() || condition.CompareNoCase(value) == 0;
    };
    return fits(User, e.User) && fits(ItemName, e.ItemName) && fits(Kind, e.KindLocalized) && fits(OriginalValue, e.OriginalValue) &&
           fits(ModifiedValue, e.ModifiedValue);
}

const CNodeKind& CScopePaneChangeLogPeriod::Kind()
{
    static const CNodeKind kind{.nodeType = MakeGuid("f8e555bb-4c00-11d3-80bc-00105a653379"),
                                .nameId = IDS_CHANGE_LOG_PERIODS,
                                .closedImage = kChangeLogPeriodClosedImage,
                                .openImage = kChangeLogPeriodOpenImage,
                                .rowImage = kChangeLogPeriodClosedImage,
                                .helpId = IDS_CHANGE_LOG_PERIOD_HELP,
                                .columns = {{IDS_CHANGE_LOG_COLUMN_DATE, 150},
                                            {IDS_CHANGE_LOG_COLUMN_USER, 150},
                                            {IDS_CHANGE_LOG_COLUMN_ITEM, 200},
                                            {IDS_CHANGE_LOG_COLUMN_KIND, 150},
                                            {IDS_CHANGE_LOG_COLUMN_ORIGINAL, 200},
                                            {IDS_CHANGE_LOG_COLUMN_MODIFIED, 200}}};
    return kind;
}

CScopePaneChangeLogPeriod::CScopePaneChangeLogPeriod(SnapinRootState* root, CPBXServer* server, const ChangeLogPeriodRecord& period)
    : CServerChildFolder(root, server, Kind())
{
    SetPeriod(period);
}

// The one place where the record and the texts made from it change together. m_text is the bare
// period and m_name puts the word for periods with it. Pointers handed out earlier by
// GetDisplayName and GetScopeRowText may be stale after this.
void CScopePaneChangeLogPeriod::SetPeriod(const ChangeLogPeriodRecord& period)
{
    m_period = period;
    m_text = PeriodText();
    m_name = IsOpenPeriod() ? LoadText(IDS_CHANGE_LOG_CURRENT_PERIOD) + L" " + LoadText(IDS_CHANGE_LOG_PERIODS)
                            : LoadText(IDS_CHANGE_LOG_PERIODS) + L" " + m_text;
    m_displayName = m_name;
}

// The period still running is marked by an end date of 31 December 9999. The status is tested
// first, so an invalid date is never taken apart.
bool CScopePaneChangeLogPeriod::IsOpenPeriod() const
{
    return m_period.End.GetStatus() != COleDateTime::invalid && m_period.End.GetYear() == 9999 && m_period.End.GetMonth() == 12 &&
           m_period.End.GetDay() == 31;
}

CString CScopePaneChangeLogPeriod::PeriodText() const
{
    if (IsOpenPeriod())
        return LoadText(IDS_CHANGE_LOG_CURRENT_PERIOD);
    return DateOnly(m_period.Begin) + L" - " + DateOnly(m_period.End);
}

CAccessCDS* CScopePaneChangeLogPeriod::Access() const
{
    return m_server ? m_server->GetAccessCDS() : nullptr;
}

// The text stays owned by m_name; the caller gets a pointer into it, not a copy.
void CScopePaneChangeLogPeriod::GetDisplayName(LPCWSTR* out)
{
    if (out)
        *out = m_name.GetString();
}

BOOL CScopePaneChangeLogPeriod::GetScopeRowText(int column, LPCWSTR* text)
{
    if (!text)
        return FALSE;
    *text = column == 0 ? m_text.GetString() : NoText;
    return TRUE;
}

// Rebuilds the rows from the server. Rows and text pool are cleared together because the cells
// point into the pool. Without an access object the list is left empty.
void CScopePaneChangeLogPeriod::LoadEntries()
{
    m_entries.clear();
    m_texts.Clear();
    CAccessCDS* access = Access();
    if (!access)
        return;
    QHash<QString, const wchar_t*> shared;
    // Neighbouring entries mostly repeat who and the kind: the last of each is looked at first.
    struct LastShared {
        QString text;
        const wchar_t* wide = nullptr;
    } lastUser, lastKind;
    // Looks at the previous text first, then at the hash, and adds to the pool only when both
    // miss. For users A, A, B, A the pool gets two texts: the second A matches the last one, the
    // final A is found in the hash.
    const auto share = [&](const CString& text, LastShared& last) {
        if (last.wide && last.text == text.q())
            return last.wide;
        const wchar_t*& slot = shared[text.q()];
        if (!slot)
            slot = m_texts.Add(text.q());
        last = {text.q(), slot};
        return slot;
    };
    // A value's cell is one line, so that every row keeps one line's height whatever comes first.
    const auto value = [&](const CString& text, const wchar_t** whole) {
        const QString v = text.q();
        // Equal data pointers mean that Cell handed back the same string, so one pooled text
        // serves and `whole` stays null. Otherwise both forms are stored, and EntryText shows the
        // whole one.
        const QString cell = ZConfigStore::CMChangeLogText::Cell(v);
        // A value of one line is the cell's text itself.
        if (cell.constData() == v.constData())
            return m_texts.Add(v);
        *whole = m_texts.Add(v);
        return m_texts.Add(cell);
    };
    // The locale's formats once; a day's text once per day.
    const QLocale locale = QLocale::system();
    const QString dateFormat = LocaleDateFormatFullYear(locale);
    CTimeTextFormatter timeText(locale, LocaleTimeFormat(locale));
    QDate lastDay;
    QString dayText;
    access->ReadChangeLog(m_period.Begin, m_period.End, [&](ChangeLogRecord&& e) {
        // The filter acts while reading, so EntryCount and the item numbers cover the entries
        // taken and not the whole period.
        if (!m_filter.Takes(e))
            return;
        // The reference is good only within this call, as the next emplace_back may move the rows.
        // The cells are not affected, since they point into the pool.
        Row& row = m_entries.emplace_back();
        row.owner = this;
        row.date = e.Date;
        // The day and time as read, else taken from the date.
        QDate day = e.Day;
        QTime time = e.Time;
        SYSTEMTIME st;
        if (!day.isValid() && e.Date.GetStatus() != COleDateTime::invalid && e.Date.GetAsSystemTime(st)) {
            day = QDate(st.wYear, st.wMonth, st.wDay);
            time = QTime(st.wHour, st.wMinute, st.wSecond);
        }
        if (day.isValid() && e.Date.GetStatus() != COleDateTime::invalid) {
            // lastDay starts out invalid, so the first valid day always builds the text. Entries
            // of the same day after it reuse dayText and format just their time.
            if (day != lastDay) {
                lastDay = day;
                dayText = locale.toString(day, dateFormat) + u' ';
            }
            row.cells[0] = m_texts.Add(dayText, timeText.Format(time));
        } else {
            row.cells[0] = NoText;
        }
        row.cells[1] = share(e.User, lastUser);
        row.cells[2] = m_texts.Add(e.ItemName.q());
        row.cells[3] = share(e.KindLocalized, lastKind);
        row.cells[4] = value(e.OriginalValue, &row.whole[0]);
        row.cells[5] = value(e.ModifiedValue, &row.whole[1]);
    });
    // Items are named by their place in the list.
    LPARAM index = 0;
    // Numbered from 1 after the reading is done, so row 0 has item 1; RowOf takes the 1 off again.
    for (Row& row : m_entries)
        row.value = ++index;
}

// The cursor is the index of the next row. Cursor 0 starts a new read, and the call that finds no
// more rows clears m_loaded and returns FALSE. The record handed out points into m_entries and
// must not be used after the next load.
BOOL CScopePaneChangeLogPeriod::GetNextResultItem(UINT_PTR* cursor, FolderResultRecord** record, int* image)
{
    if (!cursor || !record)
        return FALSE;
    // Every enumeration from its start reads this node's entries anew.
    if (*cursor == 0 || !m_loaded) {
        LoadEntries();
        m_loaded = true;
    }
    if (*cursor >= m_entries.size()) {
        m_loaded = false;
        return FALSE;
    }
    *record = &m_entries[*cursor];
    if (image)
        *image = kChangeLogEntryImage;
    ++*cursor;
    return TRUE;
}

// Turns an item number back into its row. With three entries, item 3 is index 2, while items 0 and
// 4 give null, as does a number left over from a longer list.
const CScopePaneChangeLogPeriod::Row* CScopePaneChangeLogPeriod::RowOf(LPARAM item) const
{
    if (item < 1 || item > static_cast<LPARAM>(m_entries.size()))
        return nullptr;
    return &m_entries[static_cast<size_t>(item - 1)];
}

// An unknown item or column still succeeds, with an empty text. The pointer belongs to the text
// pool and needs no freeing.
BOOL CScopePaneChangeLogPeriod::GetResultText(int column, LPARAM item, LPCWSTR* text)
{
    if (!text)
        return FALSE;
    *text = NoText;
    const Row* row = RowOf(item);
    if (!row)
        return TRUE;
    if (column >= 0 && column < static_cast<int>(std::size(row->cells)))
        *text = row->cells[column];
    return TRUE;
}

// Builds the full text of an entry for the message box, or an empty string when the item has no
// row. OnDoubleClick relies on that to fall back to the base class.
CString CScopePaneChangeLogPeriod::EntryText(LPARAM item) const
{
    const Row* row = RowOf(item);
    if (!row)
        return CString();
    const wchar_t* const* cells = row->cells;
    CString text = LoadText(IDS_CHANGE_LOG_COLUMN_DATE) + L": " + cells[0] + L"\n" + LoadText(IDS_CHANGE_LOG_COLUMN_USER) + L": " + cells[1] +
                   L"\n" + LoadText(IDS_CHANGE_LOG_COLUMN_ITEM) + L": " + cells[2] + L"\n" + LoadText(IDS_CHANGE_LOG_COLUMN_KIND) + L": " +
                   cells[3];
    // Values hold one field a line: each under its heading.
    const wchar_t* original = row->whole[0] ? row->whole[0] : cells[4];
    const wchar_t* modified = row->whole[1] ? row->whole[1] : cells[5];
    for (const auto& [heading, value] : {std::pair{IDS_CHANGE_LOG_COLUMN_ORIGINAL, original}, std::pair{IDS_CHANGE_LOG_COLUMN_MODIFIED, modified}})
        if (*value)
            text += L"\n\n" + LoadText(heading) + L":\n" + value;
    return text;
}

UINT CScopePaneChangeLogPeriod::OnDoubleClick(LPARAM item, BOOL* handled)
{
    const CString text = EntryText(item);
    if (text.IsEmpty())
        return CServerChildFolder::OnDoubleClick(item, handled);
    if (handled)
        *handled = TRUE;
    ShowMessageBox(text, LoadText(IDS_CHANGE_LOG), MB_OK | MB_ICONINFORMATION);
    return 0;
}

// Orders the date column alone; for other columns or unknown items it returns FALSE and leaves
// *result untouched.
BOOL CScopePaneChangeLogPeriod::CompareItems(int column, LPARAM item1, LPARAM item2, int* result)
{
    const Row* a = RowOf(item1);
    const Row* b = RowOf(item2);
    if (column != 0 || !result || !a || !b)
        return FALSE;
    *result = CompareOleDateTime(a->date, b->date);
    return TRUE;
}

DWORD CScopePaneChangeLogPeriod::GetScopeVerbs()
{
    return PeriodScopeVerbs;
}

// There is one page, at index 0. It starts with the current filter and the kind names from the
// server; without an access object the list of names is empty.
BOOL CScopePaneChangeLogPeriod::CreateScopePage(int index, LPARAM param, LONG_PTR notifyHandle, HPROPSHEETPAGE_VALUE* page)
{
    if (index != 0 || !page)
        return FALSE;
    m_applied = false;
    auto* filterPage = new CLogPeriodPropFilterPage();
    filterPage->SetupForConsole(param, notifyHandle, &FolderPageReleaseHook);
    std::vector<CString> kinds;
    if (CAccessCDS* access = Access())
        access->GetChangeLogKindNames(&kinds);
    filterPage->SetFilter(m_filter.User, m_filter.ItemName, m_filter.Kind, m_filter.OriginalValue, m_filter.ModifiedValue, kinds);
    // Kept so that OnPropertyChange can check that the sheet's page is still this one before it
    // reads from it.
    m_page = filterPage;
    SetSheetPage(filterPage);
    *page = filterPage->CreatePageHandle();
    return *page != nullptr;
}

UINT CScopePaneChangeLogPeriod::OnPropertyChange(LPARAM param)
{
    // Every Apply of the open page counts, not only the first.
    if (param != reinterpret_cast<LPARAM>(this) || !m_page || GetSheetPage() != m_page)
        return 0;
    m_applied = true;
    ChangeLogFilter read;
    m_page->GetFilter(&read.User, &read.ItemName, &read.Kind, &read.OriginalValue, &read.ModifiedValue);
    // The comparison ignores case, so changing "Smith" to "smith" keeps the old filter and asks
    // for no new selection.
    if (read.SameAs(m_filter))
        return 0;
    m_filter = read;
    return FolderFlags::PropSelect;
}

// countOrItemFlag selects the text: 0 gives the number of entries, 1 describes the single item in
// items[0], and a larger value, say 3 of 40 entries, gives the selected count with the total.
BOOL CScopePaneChangeLogPeriod::GetStatusText(CString* text, int countOrItemFlag, const LPARAM* items)
{
    if (!text)
        return FALSE;
    if (countOrItemFlag == 0) {
        *text = CFolder::ItemCountText(EntryCount());
        return TRUE;
    }
    if (countOrItemFlag == 1) {
        // Only this case reads `items`; a null array or an unknown item gives FALSE.
        const Row* row = items ? RowOf(items[0]) : nullptr;
        if (!row)
            return FALSE;
        const wchar_t* const* cells = row->cells;
        *text = LoadText(IDS_CHANGE_LOG_COLUMN_ITEM) + L": " + cells[2] + L", " + LoadText(IDS_CHANGE_LOG_COLUMN_KIND) + L": " + cells[3];
        // A value the entry does not have (none before an addition, none after a removal) is left out.
        if (*cells[4])
            *text += L", " + LoadText(IDS_CHANGE_LOG_COLUMN_ORIGINAL) + L": " + cells[4];
        if (*cells[5])
            *text += L", " + LoadText(IDS_CHANGE_LOG_COLUMN_MODIFIED) + L": " + cells[5];
        return TRUE;
    }
    text->Format(IDS_CHANGE_LOG_SELECTED, countOrItemFlag, EntryCount());
    return TRUE;
}

// Sorts the period nodes by end date, for column 0 and for -1 alike. The running period, ending in
// 9999, compares as the latest. A node of another type gives FALSE.
BOOL CScopePaneChangeLogPeriod::CompareScopeItems(CFolder* other, int column, int* result)
{
    auto* period = dynamic_cast<CScopePaneChangeLogPeriod*>(other);
    if (!period || !result || (column != 0 && column != -1))
        return FALSE;
    *result = CompareOleDateTime(m_period.End, period->m_period.End);
    return TRUE;
}
