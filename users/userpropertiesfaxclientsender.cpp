/*
 * Edits the sender details of the fax client and the internal number to send with. The texts are
 * exchanged directly with m_settings through kSenderFields, which also supplies the field names
 * for FieldControls. The number takes a longer way: SetData collects the user's fax numbers,
 * OnInitDialog lists them after an entry for the own number, and OnKillActive turns the selection
 * into InternalNumber.
 */
#include "users/userpropertiesfaxclientsender.h"

#include "users/userdata.h"
#include "users/userids.h"

namespace {
// Item data that marks the own number entry; real numbers carry 0, so the entry is recognised
// without comparing its text.
constexpr DWORD_PTR kOwnNumberItem = 1;
// The sender's texts: the store's field, the page's member and the control that shows it.
struct SenderField {
    const char* name;
    CString FaxClientSettingsRecord::*member;
    int controlId;
};
// The ids from IDC_FAXCLIENT_COMPANY to that value plus 5 have to stay consecutive in this order,
// or a text would land in another field.
constexpr SenderField kSenderFields[] = {
    {"StationID", &FaxClientSettingsRecord::StationID, IDC_FAXCLIENT_STATION_ID},
    {"Company", &FaxClientSettingsRecord::Company, IDC_FAXCLIENT_COMPANY},
    {"Address", &FaxClientSettingsRecord::Address, IDC_FAXCLIENT_COMPANY + 1},
    {"Department", &FaxClientSettingsRecord::Department, IDC_FAXCLIENT_COMPANY + 2},
    {"Name", &FaxClientSettingsRecord::Name, IDC_FAXCLIENT_COMPANY + 3},
    {"Email", &FaxClientSettingsRecord::Email, IDC_FAXCLIENT_COMPANY + 4},
    {"Phone", &FaxClientSettingsRecord::Phone, IDC_FAXCLIENT_COMPANY + 5},
    {"Fax", &FaxClientSettingsRecord::Fax, IDC_FAXCLIENT_FAX},
};
} // namespace

CUserPropertiesFaxClientSender::CUserPropertiesFaxClientSender() : CUserFaxClientPage(IDD_FAX_CLIENT_SENDER) {}

BOOL CUserPropertiesFaxClientSender::SetData(CUserData* user, CAccessServer* access)
{
    CUserFaxClientPage::SetData(user, access);
    // Emptied first, so a second call does not list the numbers twice.
    m_faxNumbers.clear();
    if (user && m_bHasSettings) {
        std::vector<_InternalNumberDef> numbers;
        user->GetFaxInternalNumbers(&numbers);
        for (const _InternalNumberDef& n : numbers)
            m_faxNumbers << n.Number.q();
    }
    return TRUE;
}

void CUserPropertiesFaxClientSender::WriteFields(FaxClientSettingsRecord& settings) const
{
    // The texts are current once an exchange has run, but InternalNumber follows the combo only
    // after OnKillActive.
    settings.StationID = m_settings.StationID;
    settings.Company = m_settings.Company;
    settings.Address = m_settings.Address;
    settings.Department = m_settings.Department;
    settings.Name = m_settings.Name;
    settings.Email = m_settings.Email;
    settings.Phone = m_settings.Phone;
    settings.Fax = m_settings.Fax;
    settings.InternalNumber = m_settings.InternalNumber;
}

void CUserPropertiesFaxClientSender::DoDataExchange(CDataExchange* pDX)
{
    CUserFaxClientPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FAXCLIENT_SENDER_NUMBER, m_ctlNumber);
    for (const SenderField& f : kSenderFields) {
        DDX_Text(pDX, f.controlId, m_settings.*f.member);
        // The length check follows the transfer of the same control, as MFC expects, so that a
        // failure points to that edit.
        DDV_MaxChars(pDX, m_settings.*f.member, TextLimit);
    }
}

std::vector<FaxFieldControl> CUserPropertiesFaxClientSender::FieldControls() const
{
    std::vector<FaxFieldControl> fields;
    for (const SenderField& f : kSenderFields)
        fields.push_back({f.name, f.controlId});
    // Added separately because it is an integer chosen in a combo and does not fit the text table.
    fields.push_back({"InternalNumber", IDC_FAXCLIENT_SENDER_NUMBER});
    return fields;
}

BOOL CUserPropertiesFaxClientSender::OnInitDialog()
{
    CUserFaxClientPage::OnInitDialog();
    m_ctlNumber.SetItemData(m_ctlNumber.AddString(LoadText(IDS_FAXCLIENT_OWN_NUMBER).GetString()), kOwnNumberItem);
    for (const QString& number : m_faxNumbers)
        m_ctlNumber.SetItemData(m_ctlNumber.AddString(CString(number).GetString()), 0);
    CString stored;
    // 0 means that no particular number is stored, so the text stays empty; 4711 is looked for as
    // "4711".
    if (m_settings.InternalNumber != 0)
        stored.Format(L"%d", m_settings.InternalNumber);
    SelectText(m_ctlNumber, stored);
    return TRUE;
}

BOOL CUserPropertiesFaxClientSender::OnKillActive()
{
    if (!CUserFaxClientPage::OnKillActive())
        return FALSE;
    // Stays 0 when nothing or the own number entry is selected.
    m_settings.InternalNumber = 0;
    const int at = m_ctlNumber.GetCurSel();
    if (at != CB_ERR && m_ctlNumber.GetItemData(at) != kOwnNumberItem) {
        CString text;
        m_ctlNumber.GetLBText(at, text);
        // A text that is not a valid int gives 0, the same value as the own number.
        m_settings.InternalNumber = text.q().toInt();
    }
    return TRUE;
}
