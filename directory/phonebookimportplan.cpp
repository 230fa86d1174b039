/*
 * Works out an import's additions, updates and status lines in memory. SetExisting fills the name
 * lookup first; each AddRow then composes, shortens and checks its name and looks it up. A name
 * added goes into the same lookup, so later rows collide with it as with a stored entry. Status
 * lines are only appended, because updates remember theirs by index until LeftAlone rewrites them
 * after the write.
 */
#include "directory/phonebookimportplan.h"

#include "console/controls/newphonebookentrydialog.h"
#include "directory/directoryids.h"

namespace {

QString Key(const CString& name)
{
    // Names that differ only in case share one key, so "Room" and "ROOM" are the same entry.
    return name.q().toUpper();
}

// 1 to 99 written as one or two digits.
int CounterValue(const QString& digits)
{
    // Zero means no counter, so "(0)" is none; the limit of two digits leaves "(100)" in the base.
    if (digits.isEmpty() || digits.size() > CPhonebookImportPlan::MaxCounterDigits)
        return 0;
    for (QChar c : digits)
        if (!c.isDigit() || c.unicode() > u'9')
            return 0;
    return digits.toInt();
}

} // namespace

CPhonebookImportPlan::CPhonebookImportPlan(Options options) : m_options(std::move(options))
{
    // The line about the deletion is written here, so it stands ahead of the lines of all rows.
    m_changes.DeleteAll = m_options.DeleteAll;
    if (m_options.DeleteAll)
        AddStatus(IDS_PHONEBOOK_STATUS_DELETED, PhonebookImportStatus::Information, CString());
}

void CPhonebookImportPlan::SetExisting(const std::vector<ExistingEntry>& entries)
{
    m_names.clear();
    // With every entry deleted first, only names added by this run can collide.
    if (m_options.DeleteAll)
        return;
    m_names.reserve(static_cast<qsizetype>(entries.size()));
    for (const ExistingEntry& e : entries) {
        m_names.insert(Key(e.Name), e.EntryID);
        if (e.Read.EntryID)
            m_read.insert(e.EntryID, e.Read);
    }
}

// Each updating row wrote one line and raised m_updated by one, so both are taken back line by
// line: two rows that updated entry 7 get two warnings and lower the count by 2.
void CPhonebookImportPlan::LeftAlone(const std::vector<int>& entryIds)
{
    for (int id : entryIds) {
        const auto lines = m_updateLines.constFind(id);
        if (lines == m_updateLines.constEnd())
            continue;
        // Named as the import read it: the entry stays so, or as the other console left it.
        const CString name = m_read.contains(id) ? m_read.value(id).Name : m_changes.Updates[m_updateIndex.value(id)].Name;
        for (size_t at : *lines) {
            const mfc_detail::FormatArg args[] = {name};
            m_status[at] = {CString(mfc_detail::FormatInserts(Template(IDS_PHONEBOOK_STATUS_CHANGED_MEANWHILE).q(), args, std::size(args))),
                            PhonebookImportStatus::Warning};
            --m_updated;
        }
        // Forgotten, so an id listed twice lowers the count only once.
        m_updateLines.remove(id);
    }
}

void CPhonebookImportPlan::Reserve(size_t rows)
{
    m_names.reserve(m_names.size() + static_cast<qsizetype>(rows));
    m_changes.Additions.reserve(m_changes.Additions.size() + rows);
    m_status.reserve(m_status.size() + rows);
}

// Takes the last bracketed number and what follows it as the counter: "Room (3) east" gives "Room"
// and "(3) east", while "Room (x)" stays whole. The affix is only carried along; Compose puts it
// before the counter, so "Room (3)" with "East" becomes "Room East (3)".
CPhonebookImportPlan::NameParts CPhonebookImportPlan::SplitName(const CString& name, const CString& affix)
{
    NameParts parts{name, affix, CString()};
    const QString& s = name.q();
    const qsizetype open = s.lastIndexOf(u'(');
    const qsizetype close = s.lastIndexOf(u')');
    if (open < 0 || close < open)
        return parts;
    if (CounterValue(s.mid(open + 1, close - open - 1)) <= 0)
        return parts;
    parts.Counter = CString(s.mid(open));
    // The blank before the counter goes; any other character stays ("Room(3)" keeps its "m").
    qsizetype baseEnd = open;
    if (baseEnd > 0 && s[baseEnd - 1] == u' ')
        --baseEnd;
    parts.Base = CString(s.left(baseEnd));
    return parts;
}

CString CPhonebookImportPlan::Compose(const NameParts& parts)
{
    QString out = parts.Base.q();
    if (!parts.Affix.IsEmpty())
        out += u' ' + parts.Affix.q();
    if (!parts.Counter.IsEmpty())
        out += u' ' + parts.Counter.q();
    return CString(out);
}

// A base of 40 characters with an affix of 10 composes to 51, which is 5 over the limit of 46, so
// 35 characters of the base remain.
BOOL CPhonebookImportPlan::Shorten(NameParts* parts)
{
    const int limit = parts->Counter.IsEmpty() ? NameLimitWithoutCounter : NameLimit;
    const qsizetype excess = Compose(*parts).q().size() - limit;
    if (excess <= 0)
        return FALSE;
    const qsizetype keep = parts->Base.q().size() - excess;
    if (keep >= 0) {
        parts->Base = CString(parts->Base.q().left(keep));
    } else {
        // The affix and counter alone are too long: the composed name itself is cut.
        const CString composed(Compose(*parts).q().left(limit));
        *parts = NameParts{composed, CString(), CString()};
    }
    return TRUE;
}

CString CPhonebookImportPlan::NextCounter(const CString& counter)
{
    const QString& c = counter.q();
    // Text after the closing bracket is dropped: "(3) east" becomes "(4)".
    const int n = c.isEmpty() ? 1 : CounterValue(c.mid(1, c.indexOf(u')') - 1));
    return CString(QStringLiteral("(%1)").arg(n + 1));
}

const CString& CPhonebookImportPlan::Template(UINT textId)
{
    auto it = m_templates.find(textId);
    if (it == m_templates.end())
        it = m_templates.insert(textId, LoadText(textId));
    return it.value();
}

void CPhonebookImportPlan::AddStatus(UINT textId, int icon, const CString& a, const CString& b)
{
    const mfc_detail::FormatArg args[] = {a, b};
    m_status.push_back({CString(mfc_detail::FormatInserts(Template(textId).q(), args, std::size(args))), icon});
}

// The Error icon matters beyond its look: CPhonebookImportRun::Write keeps only such lines when
// the write fails.
void CPhonebookImportPlan::Refuse(int line, const CString& name, UINT reasonId)
{
    ++m_refused;
    const mfc_detail::FormatArg args[] = {line, name, Template(reasonId)};
    m_status.push_back({CString(mfc_detail::FormatInserts(Template(IDS_PHONEBOOK_STATUS_REFUSED).q(), args, std::size(args))),
                        PhonebookImportStatus::Error});
}

void CPhonebookImportPlan::Add(const ExportListItem& row, const CString& name, const QString& key)
{
    m_changes.Additions.push_back({0, name, row.Number, row.Description, row.Hidden ? TRUE : FALSE});
    // The size after the push gives -1 for the first addition and -2 for the second; AddRow turns
    // that back into index 0 and 1.
    m_names.insert(key, -static_cast<Target>(m_changes.Additions.size()));
    AddStatus(IDS_PHONEBOOK_STATUS_ADDED, PhonebookImportStatus::Information, name);
}

void CPhonebookImportPlan::AddRow(const ExportListItem& row, int line)
{
    const CString affix = m_options.UseAffix && !m_options.Affix.IsEmpty() ? m_options.Affix : CString();
    NameParts parts = SplitName(row.Name, affix);
    CString composed = Compose(parts);
    // This line is written before the checks, so a row refused afterwards has two lines.
    if (Shorten(&parts)) {
        AddStatus(IDS_PHONEBOOK_STATUS_SHORTENED, PhonebookImportStatus::Warning, composed);
        composed = Compose(parts);
    }
    // The entry page's rules hold for imported names too.
    if (composed.q().trimmed().isEmpty())
        return Refuse(line, row.Name, IDS_PHONEBOOK_REFUSED_NAME_EMPTY);
    if (!CNewPhonebookEntryDialog::IsAcceptableName(composed))
        return Refuse(line, row.Name, IDS_PHONEBOOK_REFUSED_NAME);
    if (row.Number.q().trimmed().isEmpty())
        return Refuse(line, row.Name, IDS_PHONEBOOK_REFUSED_NUMBER_EMPTY);

    const QString key = Key(composed);
    const auto found = m_names.constFind(key);
    if (found == m_names.constEnd())
        return Add(row, composed, key);
    switch (m_options.Mode) {
    case UpdateExisting: {
        const PhonebookImportRow changed{0, composed, row.Number, row.Description, row.Hidden ? TRUE : FALSE};
        const Target target = found.value();
        if (target < 0) {
            // An entry this run adds: the addition carries the change.
            m_changes.Additions[static_cast<size_t>(-target - 1)] = changed;
        } else {
            // Updates and UpdatesRead stay parallel, one pair per entry. A second row for the same
            // entry replaces the new values, so the last row wins, but the entry as read stays for
            // the comparison.
            const auto at = m_updateIndex.constFind(target);
            if (at != m_updateIndex.constEnd()) {
                m_changes.Updates[at.value()] = changed;
            } else {
                m_updateIndex.insert(target, m_changes.Updates.size());
                m_changes.Updates.push_back(changed);
                m_changes.UpdatesRead.push_back(m_read.value(target).AsRead);
            }
            m_changes.Updates[m_updateIndex.value(target)].EntryID = target;
            // Must come before AddStatus: the size at this point is the index its line will get.
            m_updateLines[target].push_back(m_status.size());
        }
        ++m_updated;
        AddStatus(IDS_PHONEBOOK_STATUS_UPDATED, PhonebookImportStatus::Information, composed);
        return;
    }
    case AddNumbered:
        // Counting goes on from the row's own counter: "Room (3)" tries "(4)" first. A base of 46
        // characters fits with " (9)", but " (10)" cuts it to 45.
        for (int i = 0; i < MaxRenameTries; ++i) {
            parts.Counter = NextCounter(parts.Counter);
            Shorten(&parts);
            const CString candidate = Compose(parts);
            const QString candidateKey = Key(candidate);
            if (!m_names.contains(candidateKey)) {
                AddStatus(IDS_PHONEBOOK_STATUS_RENAMED, PhonebookImportStatus::Information, composed, candidate);
                return Add(row, candidate, candidateKey);
            }
        }
        AddStatus(IDS_PHONEBOOK_STATUS_NOT_ADDED, PhonebookImportStatus::Error, composed);
        return;
    default:
        AddStatus(IDS_PHONEBOOK_STATUS_SKIPPED, PhonebookImportStatus::Warning, composed);
        return;
    }
}
