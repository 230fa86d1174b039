/*
 * Edits the send options in a user's fax client settings: priority, cover page, letterheads and
 * redialling. SetData turns the stored record into control values, DoDataExchange moves them
 * between members and controls, and WriteFields turns them back into a record. The letterheads
 * take another path: OnInitDialog fills the two combo boxes, OnKillActive copies the chosen texts
 * straight into m_settings, and WriteFields passes them on from there.
 */
#include "users/userpropertiesfaxclientsendoptions.h"

#include "platform/mfc/ui/waitcursor.h"
#include "store/accesscds.h"
#include "users/userdata.h"
#include "users/userids.h"

#include <utility>

BEGIN_MESSAGE_MAP(CUserPropertiesFaxClientSendOptions, CUserFaxClientPage)
ON_WM_HSCROLL()
END_MESSAGE_MAP()

namespace {
// Item data that marks the entry for no letterhead; the entries for files carry 0.
constexpr DWORD_PTR kNoLetterheadItem = 1;
// The stored priority of the "high" choice; every other value shows and stores as normal.
constexpr int kHighPriority = 2;
constexpr int kNormalPriority = 1;
} // namespace

CUserPropertiesFaxClientSendOptions::CUserPropertiesFaxClientSendOptions()
    : CUserFaxClientPage(IDD_FAX_CLIENT_SEND_OPTIONS)
{
}

BOOL CUserPropertiesFaxClientSendOptions::SetData(CUserData* user, CAccessServer* access)
{
    CUserFaxClientPage::SetData(user, access);
    // Without stored settings the members keep the defaults of the header: normal priority, no
    // cover page, one attempt, one interval step.
    if (m_bHasSettings) {
        m_nPriority = m_settings.Priority == kHighPriority ? 1 : 0;
        m_bCover = m_settings.Cover ? TRUE : FALSE;
        m_nRedialMode = m_settings.RedialMode;
        m_nAttempts = m_settings.RedialAttempts;
        // The slider counts steps of 30 and the division drops the rest: 90 gives position 3, and
        // so does 100, which WriteFields then stores as 90.
        m_nInterval = m_settings.RedialInterval / IntervalStep;
    }
    return TRUE;
}

void CUserPropertiesFaxClientSendOptions::WriteFields(FaxClientSettingsRecord& settings) const
{
    settings.Priority = m_nPriority == 1 ? kHighPriority : kNormalPriority;
    settings.Cover = m_bCover ? TRUE : FALSE;
    settings.LetterHeadFirst = m_settings.LetterHeadFirst;
    settings.LetterHeadFollowing = m_settings.LetterHeadFollowing;
    settings.RedialMode = m_nRedialMode;
    settings.RedialAttempts = m_nAttempts;
    settings.RedialInterval = m_nInterval * IntervalStep;
}

void CUserPropertiesFaxClientSendOptions::DoDataExchange(CDataExchange* pDX)
{
    CUserFaxClientPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FAXCLIENT_LETTERHEAD_FIRST, m_ctlFirst);
    DDX_Control(pDX, IDC_FAXCLIENT_LETTERHEAD_NEXT, m_ctlFollowing);
    DDX_Control(pDX, IDC_FAXCLIENT_REDIAL_ATTEMPTS, m_ctlAttempts);
    DDX_Control(pDX, IDC_FAXCLIENT_REDIAL_INTERVAL, m_ctlInterval);
    // The id is that of the first button in the group; m_nPriority is the index of the checked
    // one, 0 for normal and 1 for high.
    DDX_Radio(pDX, IDC_FAXCLIENT_PRIORITY, m_nPriority);
    DDX_Check(pDX, IDC_FAXCLIENT_COVER, m_bCover);
    DDX_Radio(pDX, IDC_FAXCLIENT_REDIAL_MODE, m_nRedialMode);
    DDX_Slider(pDX, IDC_FAXCLIENT_REDIAL_ATTEMPTS, m_nAttempts);
    DDX_Slider(pDX, IDC_FAXCLIENT_REDIAL_INTERVAL, m_nInterval);
}

// The server's files come first, then the user's, and a name found in both lists appears twice.
// Without access to the store the list is empty, and a query that fails adds no names.
QStringList CUserPropertiesFaxClientSendOptions::ReadLetterheads()
{
    QStringList names;
    CAccessCDS* cds = Cds();
    if (!cds)
        return names;
    FileListFilter filter;
    filter.Category = L"FaxLetterhead";
    std::list<FileRecord> files;
    if (cds->GetFileList(&files, &filter))
        for (const FileRecord& f : files)
            names << f.Name.q();
    if (m_pUser && m_pUser->UserID != 0) {
        filter.UserID = m_pUser->UserID;
        // Emptied so that the second loop can't add the server's names again, whatever GetFileList
        // does with a filled list.
        files.clear();
        if (cds->GetFileList(&files, &filter))
            for (const FileRecord& f : files)
                names << f.Name.q();
    }
    return names;
}

BOOL CUserPropertiesFaxClientSendOptions::OnInitDialog()
{
    CUserFaxClientPage::OnInitDialog();
    // The ranges are set before UpdateData places the sliders, because a slider keeps its position
    // within its range. Interval positions 1 to 20 stand for 30 to 600 in the record. ShowLabels
    // reads the sliders, so it comes after both.
    m_ctlAttempts.SetRange(1, 10);
    m_ctlInterval.SetRange(1, 20);
    UpdateData(FALSE);
    ShowLabels();
    QStringList names;
    {
        CWaitCursor wait;
        names = ReadLetterheads();
    }
    for (CComboBox* combo : {&m_ctlFirst, &m_ctlFollowing}) {
        // This entry must be added first: OnKillActive takes index 0 to mean no letterhead.
        combo->SetItemData(combo->AddString(LoadText(IDS_FAXCLIENT_NO_LETTERHEAD).GetString()), kNoLetterheadItem);
        for (const QString& name : names)
            if (!name.isEmpty())
                combo->SetItemData(combo->AddString(CString(name).GetString()), 0);
    }
    SelectText(m_ctlFirst, m_settings.LetterHeadFirst);
    SelectText(m_ctlFollowing, m_settings.LetterHeadFollowing);
    return TRUE;
}

// Reads the sliders rather than the members, so the labels follow a drag without an UpdateData.
// Interval position 3 shows as 90.
void CUserPropertiesFaxClientSendOptions::ShowLabels()
{
    CString text;
    text.Format(L"%d", m_ctlAttempts.GetPos());
    SetDlgItemText(IDC_FAXCLIENT_ATTEMPTS_LABEL, text.GetString());
    text.Format(L"%d", m_ctlInterval.GetPos() * IntervalStep);
    SetDlgItemText(IDC_FAXCLIENT_INTERVAL_LABEL, text.GetString());
}

// Both labels are refreshed whichever slider moved, so the arguments aren't needed.
void CUserPropertiesFaxClientSendOptions::OnHScroll(UINT, UINT, CWnd*)
{
    ShowLabels();
}

BOOL CUserPropertiesFaxClientSendOptions::OnKillActive()
{
    if (!CUserFaxClientPage::OnKillActive())
        return FALSE;
    // The text shown, also the first item's; an empty letterhead, which shows as the first item,
    // stays empty while that item is still selected.
    for (auto [combo, stored] : {std::pair{&m_ctlFirst, &m_settings.LetterHeadFirst},
                                 std::pair{&m_ctlFollowing, &m_settings.LetterHeadFollowing}}) {
        const int selected = combo->GetCurSel();
        // With nothing stored and index 0 selected, the name stays empty. With a name stored
        // before, index 0 stores the text of that first entry, and a higher index stores the
        // file's name.
        if (selected <= 0 && stored->IsEmpty())
            continue;
        combo->GetLBText(selected, *stored);
    }
    return TRUE;
}

std::vector<FaxFieldControl> CUserPropertiesFaxClientSendOptions::FieldControls() const
{
    // These are the same seven fields that WriteFields sets; keep the two in step.
    return {{"Priority", IDC_FAXCLIENT_PRIORITY},
            {"Cover", IDC_FAXCLIENT_COVER},
            {"LetterHeadFirst", IDC_FAXCLIENT_LETTERHEAD_FIRST},
            {"LetterHeadFollowing", IDC_FAXCLIENT_LETTERHEAD_NEXT},
            {"RedialMode", IDC_FAXCLIENT_REDIAL_MODE},
            {"RedialAttempts", IDC_FAXCLIENT_REDIAL_ATTEMPTS},
            {"RedialInterval", IDC_FAXCLIENT_REDIAL_INTERVAL}};
}
