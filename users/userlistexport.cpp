/*
 * Turns the users and groups of a server into one export row per number, lets options hide and
 * restore rows, and writes the checked ones as CSV. Items are only ever appended to m_items, so an
 * item's index stays valid as its identity. m_shown holds the indexes of the visible items and
 * m_isShown repeats that state by item; the two must change together.
 */
#include "users/userlistexport.h"

#include "console/util/csvfilewriter.h"
#include "console/util/stringsplit.h"
#include "store/accessserver.h"
#include "store/grouprecords.h"
#include "store/userrecords.h"
#include "users/userids.h"

#include <algorithm>

namespace {

// The number column starts with the country and area parts, each followed by a blank; no source
// fills them, so every number reads two blanks first (files already written look that way).
const QString kNumberLead = QStringLiteral("  ");

// Record fields may be null; they become empty strings here.
CString TextOf(const wchar_t* text)
{
    return CString(text ? text : L"");
}

} // namespace

void CUserListExport::Read(CAccessServer* access)
{
    if (!access)
        return;
    UserListRecord* user = nullptr;
    for (BOOL more = access->GetFirstUser(&user, 0, -1); more && user; more = access->GetNextUser(&user)) {
        Add(TextOf(user->Name), TextOf(user->Comment), {TextOf(user->InternalNumbers), TextOf(user->PublicNumbers)},
            user->FaxType != 0 ? KindFaxUser : KindUser);
        // Each record is freed once Add has copied its texts, and the pointer is cleared so that a
        // stale one cannot pass the loop test.
        access->FreeUserRecord(user);
        user = nullptr;
    }
    GroupListRecord* group = nullptr;
    for (BOOL more = access->GetFirstGroup(&group); more && group; more = access->GetNextGroup(&group)) {
        Add(TextOf(group->Name), TextOf(group->Comment), {TextOf(group->GroupNumbers)}, KindGroup);
        access->FreeGroupListRecord(group);
        group = nullptr;
    }
}

void CUserListExport::Add(const CString& name, const CString& description, const std::vector<CString>& numberLists, int kind)
{
    CStringArray numbers;
    for (const CString& list : numberLists)
        SplitCommaList(list, &numbers);
    // Numbering runs on across the lists: internal "11,12" and public "500" give "name", "name
    // (2)" and "name (3)". Without an internal number, the first public one is marked First. An
    // entry without numbers gets no row.
    for (INT_PTR i = 0; i < numbers.GetSize(); ++i) {
        ExportListItem item;
        item.Selected = TRUE;
        item.First = i == 0;
        item.Name = name;
        if (i > 0)
            item.Name += CString(QStringLiteral(" (%1)").arg(i + 1));
        item.Description = description;
        item.Number = CString(kNumberLead + numbers[i].q());
        item.Kind = kind;
        m_shown.push_back(static_cast<int>(m_items.size()));
        m_isShown.push_back(1);
        m_items.push_back(std::move(item));
    }
}

int CUserListExport::CheckedCount() const
{
    return static_cast<int>(std::count_if(m_shown.begin(), m_shown.end(), [&](int i) { return m_items[static_cast<size_t>(i)].Selected; }));
}

void CUserListExport::TakeOut(const std::function<bool(const ExportListItem&)>& match)
{
    // The predicate also clears the item's flag, so PutBack can find it later.
    std::erase_if(m_shown, [&](int i) {
        if (!match(m_items[static_cast<size_t>(i)]))
            return false;
        m_isShown[static_cast<size_t>(i)] = 0;
        return true;
    });
}

void CUserListExport::PutBack(const std::function<bool(const ExportListItem&)>& match)
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_isShown[i] || !match(m_items[i]))
            continue;
        m_isShown[i] = 1;
        // Appending puts the row on top, not back in its old place: with 0, 1, 2 shown, hiding and
        // restoring 1 leaves 0, 2, 1.
        m_shown.push_back(static_cast<int>(i));
    }
}

void CUserListExport::SetIncludeGroups(BOOL include)
{
    m_choices.IncludeGroups = include;
    // Each option checks the other before restoring rows; otherwise, showing groups again would
    // bring back their second numbers while FirstOnly is set.
    if (!include)
        TakeOut([](const ExportListItem& item) { return item.Kind == KindGroup; });
    else
        PutBack([&](const ExportListItem& item) { return item.Kind == KindGroup && (item.First || !m_choices.FirstOnly); });
}

void CUserListExport::SetFirstOnly(BOOL firstOnly)
{
    m_choices.FirstOnly = firstOnly;
    if (firstOnly)
        TakeOut([](const ExportListItem& item) { return !item.First; });
    else
        PutBack([&](const ExportListItem& item) { return !item.First && (item.Kind != KindGroup || m_choices.IncludeGroups); });
}

BOOL CUserListExport::Write(const std::function<void(int done)>& progress)
{
    m_message.Empty();
    const UserListExportChoices& c = m_choices;
    // The file keeps the form that readers of earlier files expect: no byte-order mark.
    CCsvFileWriter writer(false);
    int error = writer.Open(c.Path, !c.Overwrite);
    if (!error && c.Header)
        error = writer.WriteLine(CCsvFileWriter::QuotedLine({QStringLiteral("Name"), QStringLiteral("Number"), QStringLiteral("Description")}));
    int done = 0;
    for (int row = 0; row < RowCount() && !error; ++row) {
        const ExportListItem& item = Row(row);
        if (!item.Selected)
            continue;
        // Without descriptions the third column stays, empty, so each line has three fields.
        error = writer.WriteLine(CCsvFileWriter::QuotedLine({item.Name.q(), item.Number.q(), c.Descriptions ? item.Description.q() : QString()}));
        if (!error && progress)
            progress(++done);
    }
    // Reached after a failed Open or WriteLine too, so the error always passes through Finish,
    // which also fills the message.
    if (writer.Finish(error, &m_message))
        return FALSE;
    m_message.FormatMessage(IDS_USER_LIST_EXPORT_WRITTEN, c.Path.GetString());
    return TRUE;
}
