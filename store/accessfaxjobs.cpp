// The fax server's summary, its job queue and one job's details, job commands, the users' fax
// forwardings, and the documents' state texts.
#include "store/accesscds.h"
#include "store/faxrecords.h"

#include <QStringList>

#include <algorithm>
#include <bit>

using namespace ZConfigStore;
using namespace ZConfigStore::ZFaxServer;

namespace {

// A store time as the local time shown; a missing one stays invalid.
COleDateTime FaxLocalTime(const CMZDateTime& stored)
{
    COleDateTime out;
    if (!stored.IsValid()) {
        out.SetStatus(COleDateTime::invalid);
        return out;
    }
    // The conversion comes before the parts are read, since near midnight it can change the day,
    // month or year as well as the hour. Fractions of a second are dropped.
    const CMZDateTime local = stored.ToLocalTime();
    out.SetDateTime(local.get_Year(), local.get_Month(), local.get_Day(), local.get_Hour(), local.get_Minute(), local.get_Second());
    return out;
}

// These are compared for equality with the whole status, not as bit masks: a status of 2048 + 32 =
// 2080 matches none of them. GetFaxJobs uses the list to decide which time and which destination a
// queue row shows.
constexpr int kJobFinishedStates[] = {2048, 32, 8192};
enum FaxDestinationType { DestinationRecipient = 1, DestinationNumber = 2, DestinationEmail = 3 };

} // namespace

// Returns TRUE once the argument is accepted, even if parts could not be read. The caller learns
// of a failed part from what the record holds: a placeholder text, a zero count, or three drive
// flags that are all 0.
BOOL CAccessCDS::GetFaxServerInfo(FaxServerInfoRecord* info)
{
    if (!StartFaxCall(info))
        return FALSE;
    CString placeholder;
    placeholder.LoadString(IDS_FAX_NOT_AVAILABLE);
    // Each part on its own: a part the store cannot give keeps its placeholder, the rest is shown.
    CaptureStandard([&] {
        // Both are prepared here for the whole method; the later blocks use them without preparing
        // them again, so this block has to stay first.
        EnsureFaxAdminFacade();
        EnsureUserEnum();
        info->Host = placeholder;
        info->Version = placeholder;
        const CMFaxServiceStateEntry state = m_faxAdminFacade.GetServerInfo();
        info->Host = StoreText(state.get_HostPTR());
        info->Version = StoreText(state.get_VersionPTR());
    });
    CaptureStandard([&] {
        info->StatusText = placeholder;
        info->StatusText = StoreText(m_faxAdminFacade.GetServerStatusStringPTR());
    });
    CaptureStandard([&] {
        // The placeholder goes in before the query so that it survives a failure. A successful
        // query without printers replaces it with an empty text.
        info->Printers = placeholder;
        const CMFaxPrinterPrimaryCollection printers = m_faxAdminFacade.EnumFaxPrinters();
        QStringList names;
        for (int i = 0; i < printers.get_Count(); ++i) {
            const QString gateway = StoreText(printers.get_Item(i).get_GatewayPTR()).q();
            // Several printers can share a gateway, so each gateway is listed once, in the
            // spelling met first. Gateways "FaxA", "FAXA" and "Lab" give "FaxA, Lab".
            if (!names.contains(gateway, Qt::CaseInsensitive))
                names << gateway;
        }
        info->Printers = names.join(QStringLiteral(", "));
    });
    // Set before the queries, so that a count which cannot be read shows as 0 and not as whatever
    // the record held before.
    info->ChannelCount = 0;
    info->FaxNumberOwnerCount = 0;
    info->FaxFilesNumber = 0;
    CaptureStandard([&] { info->ChannelCount = m_faxAdminFacade.EnumFaxChannels().get_Count(); });
    CaptureStandard([&] {
        // The filter has to run first: the count is then taken from the same shared enumerator.
        m_userEnum.ExecuteFaxNumberOwnerFilter(CMOrderByList());
        info->FaxNumberOwnerCount = m_userEnum.Count();
    });
    CaptureStandard([&] {
        // Cleared first, then at most one is set. Availability is tested before the drive type, so
        // an unavailable network drive counts as unavailable, not as a network drive.
        info->DriveUnavailable = info->NetworkDrive = info->OtherDrive = 0;
        bool available = false;
        const int drive = m_faxAdminFacade.GetFaxFilesInfo(info->FaxFilesNumber, info->FaxFilesSizeB, info->FaxFilesSizeA, available,
                                                           info->FaxFilesSizeC);
        if (!available)
            info->DriveUnavailable = 1;
        else if (drive == CMZDriveTypeNetwork)
            info->NetworkDrive = 1;
        else
            info->OtherDrive = 1;
    });
    return TRUE;
}

// Rows are appended: what the vector already holds stays, so a caller who refreshes a list must
// clear it first. If reading fails partway, the rows finished so far remain although the result is
// FALSE.
BOOL CAccessCDS::GetFaxJobs(std::vector<FaxJobQueueRecord>* out, unsigned stateMask)
{
    if (!StartFaxCall(out))
        return FALSE;
    return CaptureStandard([&] {
        EnsureFaxAdminFacade();
        const CMFaxJobPrimaryCollection jobs = m_faxAdminFacade.GetFaxAdminJobQueueView(stateMask, 0, true);
        out->reserve(out->size() + static_cast<size_t>(jobs.get_Count()));
        for (int i = 0; i < jobs.get_Count(); ++i) {
            const CMFaxJobEntry job = jobs.get_Item(i);
            FaxJobQueueRecord record;
            // The counter is noted before the record's first text is taken and compared after the
            // last one. A difference marks this row alone, so every StoreText call for the row
            // must stay between the two readings.
            const unsigned cut = CutTextsTaken();
            record.Status = job.get_Status();
            record.JobID = job.get_JobID();
            record.StatusText = StoreText(job.get_StatusStringPTR());
            record.AsRead = job.Values();
            // A finished job shows when it was sent or received, and a destination chosen by its
            // type. Any other job shows its scheduled time and the plain destination.
            if (std::find(std::begin(kJobFinishedStates), std::end(kJobFinishedStates), record.Status) != std::end(kJobFinishedStates)) {
                record.Time = FaxLocalTime(job.get_SendReceiveTime());
                switch (job.get_DestinationType()) {
                case DestinationRecipient: record.Destination = StoreText(job.get_RecipientNamePTR()); break;
                case DestinationNumber: record.Destination = StoreText(job.get_DestinationPTR()); break;
                case DestinationEmail: record.Destination = StoreText(job.get_RecipientEmailPTR()); break;
                default: break;
                }
                // Covers both an unlisted destination type, which sets nothing above, and a listed
                // type whose own text is empty.
                if (record.Destination.IsEmpty())
                    record.Destination = StoreText(job.get_CalledNumberPTR());
            } else {
                record.Destination = StoreText(job.get_DestinationPTR());
                record.Time = FaxLocalTime(job.get_ScheduledTime());
            }
            // For status 1024 the job's description, when there is one, replaces the general
            // status text. This must follow the first assignment of StatusText and precede the
            // check for cut texts.
            if (record.Status == 1024 && !job.get_IsDescriptionNull())
                record.StatusText = StoreText(job.get_DescriptionPTR());
            record.Cut = CutTextsTaken() != cut;
            out->push_back(std::move(record));
        }
    }) ? TRUE : FALSE;
}

BOOL CAccessCDS::GetFaxJobInfo(int jobId, FaxJobRecord* out)
{
    if (!StartFaxCall(out))
        return FALSE;
    return CaptureStandard([&] {
        EnsureFaxAdminFacade();
        // The job is fetched before any field is written, so a failed fetch leaves the caller's
        // record as it was.
        const CMFaxJobEntry job = m_faxAdminFacade.GetFaxJobInfo(jobId);
        out->JobID = job.get_JobID();
        out->OwnerType = job.get_OwnerType();
        // Emptied first because owner types other than 1 and 2 set no name, and neither does a
        // user list that fails to load.
        out->OwnerName.Empty();
        if (out->OwnerType == 1) {
            ValueListMap users;
            if (GetValueListMap(&users, 0))
                GetNameById(&out->OwnerName, job.get_IsOwnerIDNull() ? 0 : job.get_OwnerID(), &users);
        } else if (out->OwnerType == 2) {
            out->OwnerName.LoadString(IDS_FAX_OWNER_SERVER);
        }
        out->Description = StoreText(job.get_DescriptionPTR());
        out->SendReceiveTime = FaxLocalTime(job.get_SendReceiveTime());
        out->SenderName = StoreText(job.get_SenderNamePTR());
        out->SenderStationID = StoreText(job.get_SenderStationIDPTR());
        out->SenderFaxNumber = StoreText(job.get_SenderFaxNumberPTR());
        out->RecipientName = StoreText(job.get_RecipientNamePTR());
        out->RecipientFaxNumber = StoreText(job.get_RecipientFaxNumberPTR());
        out->RecipientStationID = StoreText(job.get_RecipientStationIDPTR());
        out->Priority = job.get_Priority();
        out->RetryLimit = job.get_RetryLimit();
        out->RetryInterval = job.get_RetryInterval();
        out->ScheduledTime = FaxLocalTime(job.get_ScheduledTime());
        out->Status = job.get_Status();
        out->StatusString = StoreText(job.get_StatusStringPTR());
        out->PageDelivered = job.get_PageDelivered();
        out->TotalTries = job.get_TotalTries();
        out->TotalTime = job.get_TotalTime();
        out->LastTime = job.get_LastTime();
        out->LastFaxRate = job.get_LastFaxRate();
    }) ? TRUE : FALSE;
}

// Unlike DeleteFaxJob, a failure here goes through the message box variant of the capture, and no
// earlier read values are handed over with the action.
BOOL CAccessCDS::ControlFaxJob(int jobId, int action, const CString& text)
{
    LastErrorCode = ACCESS_ERROR_NONE;
    LastErrorText.Empty();
    return CaptureWithMessageBox([&] {
        EnsureFaxAdminFacade();
        m_faxAdminFacade.ControlFaxJob(jobId, action, text);
    }) ? TRUE : FALSE;
}

// The action code still comes from the caller; nothing here fixes it to a deletion. What differs
// from ControlFaxJob is that the values the user was shown go along to the facade.
BOOL CAccessCDS::DeleteFaxJob(int jobId, int action, const CString& text, const QVariantList& shown)
{
    LastErrorCode = ACCESS_ERROR_NONE;
    LastErrorText.Empty();
    return CaptureStandard([&] {
        EnsureFaxAdminFacade();
        m_faxAdminFacade.ControlFaxJob(jobId, action, text, shown);
    }) ? TRUE : FALSE;
}

// Catches nothing itself: an exception from the facade or the entry passes to the caller, and
// GetFaxForwardings calls it inside its own capture. Both pointers and references must be valid.
BOOL CAccessCDS::FaxForwardingEntryToRecord(const CMFaxFwdTableViewEntry& entry, FaxForwardingViewRecord* record)
{
    LastErrorCode = ACCESS_ERROR_NONE;
    LastErrorText.Empty();
    EnsureFaxAdminFacade();
    const unsigned cut = CutTextsTaken();
    record->UserID = entry.get_UserID();
    record->Number = StoreText(entry.get_NumberPTR());
    record->PublicNumbers = ListedNumbers(entry.get_PublicNumbersPTR());
    record->Name = StoreText(entry.get_NamePTR());
    record->EmailForwardings = StoreText(entry.get_EmailForwardingsPTR());
    record->PrinterForwardings = StoreText(entry.get_PrinterForwardingsPTR());
    // A missing value reads as no forwarding; the null test comes first so that the value is read
    // only when there is one.
    record->FaxClientForwarding = !entry.get_IsFaxClientForwardingNull() && entry.get_FaxClientForwarding() ? 1 : 0;
    record->Cut = CutTextsTaken() != cut;
    return TRUE;
}

BOOL CAccessCDS::GetFaxForwardings(std::vector<FaxForwardingViewRecord>* out)
{
    if (!StartFaxCall(out))
        return FALSE;
    return CaptureStandard([&] {
        EnsureFaxAdminFacade();
        const CMFaxFwdTableViewPrimaryCollection rows = m_faxAdminFacade.GetFaxFwdTableView();
        // Room is added to the present size because the rows are appended to what the vector
        // already holds.
        out->reserve(out->size() + static_cast<size_t>(rows.get_Count()));
        for (int i = 0; i < rows.get_Count(); ++i) {
            FaxForwardingViewRecord record;
            FaxForwardingEntryToRecord(rows.get_Item(i), &record);
            out->push_back(std::move(record));
        }
    }) ? TRUE : FALSE;
}

CString* GetFaxDocumentStateText(CString* out, unsigned state)
{
    static CString texts[FAX_DOCUMENT_STATE_COUNT];
    static CString unknown;
    // The texts are loaded on the first call and kept for later ones. An empty first text is the
    // sign that nothing has been loaded yet.
    if (texts[0].IsEmpty()) {
        for (int i = 0; i < FAX_DOCUMENT_STATE_COUNT; ++i)
            texts[i].LoadString(IDS_FAX_DOCUMENT_STATE_FIRST + static_cast<UINT>(i));
        unknown.LoadString(IDS_FAX_STATE_UNKNOWN);
    }
    const unsigned bits = state & 0xFFFFu;
    // Index 0 is for no bits set; otherwise the lowest set bit decides and higher ones are
    // ignored. State 0x0004 gives 1 + 2 = 3, and 0x0006 gives 1 + 1 = 2. The test for 0 is needed
    // because countr_zero would count all 32 bits of it. Bits above the low sixteen are masked
    // off, so 0x10000 reads as 0, and an index past the table gives the unknown text.
    const int index = bits == 0 ? 0 : 1 + std::countr_zero(bits);
    *out = index < FAX_DOCUMENT_STATE_COUNT ? texts[index] : unknown;
    return out;
}
