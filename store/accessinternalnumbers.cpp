// The server's internal numbers as records, the check of a location's public access prefixes
// against them, the fax service's printers, and the trunks' number ranges.
#include "store/accesscds.h"

using namespace ZConfigStore;

// Copies internal numbers, fax printers and trunk number ranges from store entries into plain
// records held in the caller's vectors. GetInternalNumbers converts every entry through
// InternalNumberRecord, which marks it as stored, and CheckPublicAccessPrefixes builds on that
// list. Each store read runs inside a capture wrapper, where the enum or facade it needs is
// obtained first, so a throw comes back as FALSE.
_InternalNumberDef CAccessCDS::InternalNumberRecord(const ZUsers::CMInternalNumberEntry& entry)
{
    _InternalNumberDef def;
    def.Number = StoreText(entry.get_NumberPTR());
    def.Hide = entry.get_Hide() ? 1 : 0;
    def.State = NUMBER_STATE_STORED;
    def.InternalNumberID = entry.get_InternalNumberID();
    def.IsFaxNumber = entry.get_IsFaxNumber() ? 1 : 0;
    return def;
}

BOOL CAccessCDS::GetInternalNumbers(std::vector<_InternalNumberDef>* out)
{
    if (!out)
        return FALSE;
    return CaptureStandard([&] {
        EnsureInternalNumberEnum();
        // This refills the shared enum with all numbers. FillLocationRecord looks up
        // undeliverable-calls numbers in the same enum, so whatever was selected there before is
        // replaced.
        m_internalNumberEnum.ExecuteAllFilter();
        const ZUsers::CMInternalNumberPrimaryCollection numbers = m_internalNumberEnum.get_PrimaryCollection();
        const int count = numbers.get_Count();
        // The numbers are appended: unlike the fax printer and number range reads, this one does
        // not clear the caller's vector.
        out->reserve(out->size() + static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            out->push_back(InternalNumberRecord(numbers.get_Item(i)));
        }
    }) ? TRUE : FALSE;
}

BOOL CAccessCDS::CheckPublicAccessPrefixes(CString newPrefixes, CString* clashingPrefix, CString* clashingNumber)
{
    // Only internal numbers decide: a prefix may not begin like one of them. Other locations'
    // prefixes are the location pages' to compare.
    std::vector<_InternalNumberDef> numbers;
    // A check that could not run never answers "valid": the store's failure stays the last error.
    if (!GetInternalNumbers(&numbers))
        return FALSE;
    for (const QString& prefix : PublicAccessPrefixList(newPrefixes)) {
        for (const _InternalNumberDef& n : numbers) {
            const QString number = n.Number.q();
            // Only the first characters are compared: prefix "21" clashes with number "250", while
            // "9" does not. prefix.at(0) is valid because PublicAccessPrefixList drops blank
            // pieces; the number has to be tested for emptiness here. The first clash found, in
            // prefix order, is the one reported.
            if (!number.isEmpty() && number.at(0) == prefix.at(0)) {
                if (clashingPrefix)
                    *clashingPrefix = CString(prefix);
                if (clashingNumber)
                    *clashingNumber = n.Number;
                return FALSE;
            }
        }
    }
    return TRUE;
}

BOOL CAccessCDS::GetFaxPrinters(std::vector<ValueListRecord>* out)
{
    // Reset before the null check, so that even that early FALSE leaves no error from a previous
    // call behind.
    LastErrorCode = ACCESS_ERROR_NONE;
    LastErrorText.Empty();
    if (!out)
        return FALSE;
    out->clear();
    return CaptureWithMessageBox([&] {
        EnsureFaxAdminFacade();
        const ZFaxServer::CMFaxPrinterPrimaryCollection printers = m_faxAdminFacade.EnumFaxPrinters();
        for (int i = 0; i < printers.get_Count(); ++i) {
            const ZFaxServer::CMFaxPrinterEntry p = printers.get_Item(i);
            ValueListRecord record;
            record.ID = p.get_FaxPrinterID();
            record.Text = StoreText(p.get_NamePTR());
            record.Description = StoreText(p.get_GatewayPTR());
            out->push_back(record);
        }
    }) ? TRUE : FALSE;
}

BOOL CAccessCDS::GetNumberRanges(std::vector<NumberRangeRecord>& ranges, std::vector<CString>* trunkNames, BOOL withSip)
{
    ranges.clear();
    if (trunkNames)
        trunkNames->clear();
    BOOL result = FALSE;
    CaptureStandard([&] {
        EnsureAdminFacade();
        const ZPortBundle::CMNumberRangeAdminView1PrimaryCollection view = m_adminFacade.GetNumberRangeAdminView1();
        for (int i = 0; i < view.get_Count(); ++i) {
            const ZPortBundle::CMNumberRangeAdminViewEntry e = view.get_Item(i);
            NumberRangeRecord r;
            r.ID = e.get_PortNumberRangeID();
            r.NumberType = e.get_NumberType();
            // Skipped before either vector grows, so ranges[i] and trunkNames[i] keep describing
            // the same range. A trunk with several ranges has its name repeated for each.
            if (r.NumberType == NUMBER_RANGE_SIP && !withSip)
                continue;
            r.CountryCode = StoreText(e.get_CountryCodePTR());
            r.AreaCode = StoreText(e.get_AreaCodePTR());
            r.HeadNumber = StoreText(e.get_HeadNumberPTR());
            r.TailNumberStart = StoreText(e.get_TailNumberStartPTR());
            r.TailNumberEnd = StoreText(e.get_TailNumberEndPTR());
            r.Realm = StoreText(e.get_RealmPTR());
            ranges.push_back(r);
            if (trunkNames)
                trunkNames->push_back(StoreText(e.get_PortNamePTR()));
        }
        // Reached only after the last row. If a row throws, the result is FALSE while the vectors
        // hold the rows read so far, so callers must go by the result.
        result = TRUE;
    });
    return result;
}
