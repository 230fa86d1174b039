/*
 * Edits a fax channel's station ID and the choice between reserved numbers and a default number,
 * with a switch to apply them to all channels. The record holds the choice as ReservationMode;
 * ChoiceOf and SetChoice translate it to and from the radio index. A click on either option writes
 * the choice to m_values first and then calls ApplyEnabling, which reads it from there.
 * DoDataExchange stores the choice again on saving and checks only the number that the choice
 * makes current.
 */
#include "fax/faxchannelpropnumberspage.h"

#include "console/msgbox.h"
#include "fax/faxnumberfilter.h"
#include "fax/faxids.h"
#include "platform/mfc/ui/dataexchange.h"
#include "fax/faxsettingspage.h"
#include "store/accesscds.h"

namespace {
constexpr int kStationChars = 64;
constexpr int kNumbersChars = 128;
// The radio's index of each reservation mode: 0 the reserved numbers, 1 the default number.
constexpr int kChoiceReserved = 0;
constexpr int kChoiceDefault = 1;

int ChoiceOf(const FaxChannelRecord& r)
{
    // Any mode other than 0 shows as reserved, while SetChoice writes back exactly
    // FAX_RESERVATION_RESERVED or 0.
    return r.ReservationMode != 0 ? kChoiceReserved : kChoiceDefault;
}
void SetChoice(FaxChannelRecord& r, int choice)
{
    r.ReservationMode = choice == kChoiceReserved ? FAX_RESERVATION_RESERVED : 0;
}
} // namespace

CFaxChannelPropNumbersPage::CFaxChannelPropNumbersPage(CAccessCDS* access, BOOL canWrite)
    : CRecordPage<FaxChannelRecord>(IDD_FAX_CHANNEL_NUMBERS), m_access(access), m_canWrite(canWrite)
{
    // ReservationMode has no control in this table; the radio buttons are exchanged by hand in
    // DoDataExchange.
    m_table.Text(IDC_FAX_CHANNEL_STATION, &FaxChannelRecord::StationID, "StationID", kStationChars)
        .Text(IDC_FAX_CHANNEL_RESERVED, &FaxChannelRecord::ReservedNumbers, "ReservedNumbers", kNumbersChars)
        .Text(IDC_FAX_CHANNEL_DEFAULT, &FaxChannelRecord::DefaultNumbers, "DefaultNumbers", kNumbersChars)
        .Carried(&FaxChannelRecord::ReservationMode, "ReservationMode");
}

BOOL CFaxChannelPropNumbersPage::OnInitDialog()
{
    const BOOL result = CRecordPage<FaxChannelRecord>::OnInitDialog();
    // The numbers' edits have no label of their own: each is named by the option that enables it.
    NameFieldByButton(this, IDC_FAX_CHANNEL_RESERVED_CHOICE, IDC_FAX_CHANNEL_RESERVED);
    NameFieldByButton(this, IDC_FAX_CHANNEL_DEFAULT_CHOICE, IDC_FAX_CHANNEL_DEFAULT);
    ApplyEnabling();
    return result;
}

void CFaxChannelPropNumbersPage::ApplyEnabling()
{
    // Taken from m_values and not from the buttons, so SetChoice has to run before this after a
    // click.
    const int choice = ChoiceOf(m_values);
    const auto enable = [this](int id, bool on) {
        if (CWnd* c = GetDlgItem(id))
            c->EnableWindow(on && m_canWrite ? TRUE : FALSE);
    };
    enable(IDC_FAX_CHANNEL_STATION, true);
    enable(IDC_FAX_CHANNEL_RESERVED_CHOICE, true);
    enable(IDC_FAX_CHANNEL_DEFAULT_CHOICE, true);
    enable(IDC_FAX_CHANNEL_APPLY_ALL, true);
    enable(IDC_FAX_CHANNEL_RESERVED, choice == kChoiceReserved);
    enable(IDC_FAX_CHANNEL_DEFAULT, choice == kChoiceDefault);
}

BOOL CFaxChannelPropNumbersPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL result = CRecordPage<FaxChannelRecord>::OnCommand(wParam, lParam);
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    if (code == BN_CLICKED && (id == IDC_FAX_CHANNEL_RESERVED_CHOICE || id == IDC_FAX_CHANNEL_DEFAULT_CHOICE)) {
        // Reads just the radio through an exchange of its own. A full save pass would also run the
        // number checks and could put up a message while the user is only switching options.
        int choice = ChoiceOf(m_values);
        CDataExchange dx(this, TRUE);
        DDX_Radio(&dx, IDC_FAX_CHANNEL_RESERVED_CHOICE, choice);
        SetChoice(m_values, choice);
        ApplyEnabling();
    } else if (code == EN_CHANGE && id == IDC_FAX_CHANNEL_RESERVED) {
        FilterNumberListEdit(m_reserved);
    }
    return result;
}

void CFaxChannelPropNumbersPage::DoDataExchange(CDataExchange* pDX)
{
    CRecordPage<FaxChannelRecord>::DoDataExchange(pDX);
    // Ties m_reserved to the edit so that OnCommand can hand it to the number filter on each
    // change.
    DDX_Control(pDX, IDC_FAX_CHANNEL_RESERVED, m_reserved);
    // Starts from the record, so the same variable sets the buttons when the page is filled and
    // takes the user's choice when it is saved.
    int choice = ChoiceOf(m_values);
    DDX_Radio(pDX, IDC_FAX_CHANNEL_RESERVED_CHOICE, choice);
    DDX_Check(pDX, IDC_FAX_CHANNEL_APPLY_ALL, m_applyToAll);
    if (!pDX->m_bSaveAndValidate)
        return;
    SetChoice(m_values, choice);
    if (!m_canWrite)
        return;
    UINT refusal = 0;
    int control = 0;
    // Only the chosen field counts. With choice 1 and a default of " 12 ", the copy becomes "12"
    // and is looked up as an internal number, whatever the reserved field holds. An empty default
    // is accepted, an empty reserved list is not.
    CString numbers = choice == kChoiceReserved ? m_values.ReservedNumbers : m_values.DefaultNumbers;
    numbers.Trim();
    if (choice == kChoiceDefault && !numbers.IsEmpty() && (!m_access || !m_access->IsExistingInternalNumber(&numbers))) {
        refusal = IDS_FAX_DEFAULT_NUMBER_UNKNOWN;
        control = IDC_FAX_CHANNEL_DEFAULT;
    } else if (choice == kChoiceReserved && numbers.IsEmpty()) {
        refusal = IDS_FAX_RESERVED_EMPTY;
        control = IDC_FAX_CHANNEL_RESERVED;
    }
    if (!refusal)
        return;
    // The message comes before the focus change, and Fail comes last because it ends the exchange.
    CMsgBox(GetSafeHwnd()).ShowError(IDS_FAX_CAPTION, refusal);
    pDX->PrepareEditCtrl(control);
    if (CWnd* c = GetDlgItem(control))
        c->SetFocus();
    pDX->Fail();
}
