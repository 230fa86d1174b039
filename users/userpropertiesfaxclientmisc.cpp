/*
 * Edits five confirmation check boxes and the archive interval of the fax client's settings.
 * SetData copies the settings into the page's members, DoDataExchange moves these to and from the
 * controls, and WriteFields puts them into a settings record. OnKillActive refuses an interval
 * outside 1 to MaxArchiveDays, while WriteFields replaces such a value with the default. The check
 * boxes are handled by index, through arrays that have to stay in the same order.
 */
#include "users/userpropertiesfaxclientmisc.h"

#include "console/util/stringhelpers.h"
#include "users/userids.h"

BEGIN_MESSAGE_MAP(CUserPropertiesFaxClientMisc, CUserFaxClientPage)
ON_BN_CLICKED(IDC_FAXCLIENT_ARCHIVE, &CUserPropertiesFaxClientMisc::OnArchiveClicked)
END_MESSAGE_MAP()

namespace {
// Entry i belongs to kChecks[i] and m_checks[i]; FieldControls also picks its ids from here by
// position. Reordering one array alone would store a box in the wrong field.
constexpr int kCheckIds[5] = {IDC_FAXCLIENT_CONFIRM_CANCEL, IDC_FAXCLIENT_CONFIRM_DELETE,
                              IDC_FAXCLIENT_CONFIRM_REACTIVATE, IDC_FAXCLIENT_FAILED_MESSAGE,
                              IDC_FAXCLIENT_FAILED_SOUND};
constexpr BOOL FaxClientSettingsRecord::*kChecks[5] = {
    &FaxClientSettingsRecord::ConfirmationCancel, &FaxClientSettingsRecord::ConfirmationDelete,
    &FaxClientSettingsRecord::ConfirmationReactivate, &FaxClientSettingsRecord::ActionFailedMsg,
    &FaxClientSettingsRecord::ActionFailedSound};
// Three characters are enough for the largest interval, 360.
constexpr int kDaysChars = 3;
} // namespace

CUserPropertiesFaxClientMisc::CUserPropertiesFaxClientMisc() : CUserFaxClientPage(IDD_FAX_CLIENT_MISC) {}

BOOL CUserPropertiesFaxClientMisc::SetData(CUserData* user, CAccessServer* access)
{
    CUserFaxClientPage::SetData(user, access);
    // Without settings the members keep their initial values, and the empty interval text makes
    // WriteFields store 30.
    if (m_bHasSettings) {
        for (int i = 0; i < 5; ++i)
            m_checks[i] = m_settings.*kChecks[i] ? TRUE : FALSE;
        m_bArchive = m_settings.ArchiveEnabled ? TRUE : FALSE;
        m_strDays.Format(L"%d", m_settings.ArchiveInterval);
    }
    return TRUE;
}

void CUserPropertiesFaxClientMisc::WriteFields(FaxClientSettingsRecord& s) const
{
    for (int i = 0; i < 5; ++i)
        s.*kChecks[i] = m_checks[i];
    s.ArchiveEnabled = m_bArchive;
    // A sheet closed with an interval the page refused stores the default.
    int days = 0;
    // "45" is stored as 45; an empty text, "0" or "400" becomes 30.
    s.ArchiveInterval = CheckNumberInRange(m_strDays, &days, 1, MaxArchiveDays) == NUMBER_IN_RANGE ? days : DefaultArchiveDays;
}

void CUserPropertiesFaxClientMisc::DoDataExchange(CDataExchange* pDX)
{
    CUserFaxClientPage::DoDataExchange(pDX);
    for (int i = 0; i < 5; ++i)
        DDX_Check(pDX, kCheckIds[i], m_checks[i]);
    DDX_Control(pDX, IDC_FAXCLIENT_ARCHIVE_DAYS, m_ctlDays);
    DDX_Check(pDX, IDC_FAXCLIENT_ARCHIVE, m_bArchive);
    DDX_Text(pDX, IDC_FAXCLIENT_ARCHIVE_DAYS, m_strDays);
}

BOOL CUserPropertiesFaxClientMisc::OnInitDialog()
{
    CUserFaxClientPage::OnInitDialog();
    // The edit is attached by the exchange that the base call runs, so the limit has to come after
    // it.
    m_ctlDays.LimitText(kDaysChars);
    EnableControl(IDC_FAXCLIENT_ARCHIVE_DAYS, m_bArchive);
    return TRUE;
}

void CUserPropertiesFaxClientMisc::OnArchiveClicked()
{
    // Fetches the new state of the box first, as m_bArchive still holds the one from before the
    // click.
    UpdateData(TRUE);
    EnableControl(IDC_FAXCLIENT_ARCHIVE_DAYS, m_bArchive);
}

BOOL CUserPropertiesFaxClientMisc::OnKillActive()
{
    if (!CUserFaxClientPage::OnKillActive())
        return FALSE;
    int days = 0;
    // The interval is checked even with archiving off. Focus moves to the edit only when the box
    // is ticked, because otherwise the edit is disabled.
    if (CheckNumberInRange(m_strDays, &days, 1, MaxArchiveDays) != NUMBER_IN_RANGE) {
        SheetBox().ShowError(IDS_APP_TITLE, IDS_FAXCLIENT_ARCHIVE_DAYS);
        if (m_bArchive)
            FocusControl(IDC_FAXCLIENT_ARCHIVE_DAYS);
        return FALSE;
    }
    return TRUE;
}

std::vector<FaxFieldControl> CUserPropertiesFaxClientMisc::FieldControls() const
{
    std::vector<FaxFieldControl> fields = {{"ConfirmationCancel", kCheckIds[0]}, {"ConfirmationDelete", kCheckIds[1]},
                                           {"ConfirmationReactivate", kCheckIds[2]}, {"ActionFailedMsg", kCheckIds[3]},
                                           {"ActionFailedSound", kCheckIds[4]}};
    fields.push_back({"ArchiveEnabled", IDC_FAXCLIENT_ARCHIVE});
    // The interval is named by its check box, "Archive faxes after".
    fields.push_back({"ArchiveInterval", IDC_FAXCLIENT_ARCHIVE});
    return fields;
}
