/*
 * Serves three kinds of number page with one class: the kind given to the constructor picks the
 * template and header texts, the controls that are exchanged and the checks that run. Country and
 * area code are copied from the wizard's group page, then edited here as members. On Next the base
 * class reads the controls and calls CheckBeforeNext, which shows the first refusal found by Check
 * and puts the focus on its field.
 */
#include "trunks/trunkwizardnumberpage.h"

#include "console/msgbox.h"
#include "platform/mfc/ui/dataexchange.h"
#include "trunks/numberentrydialog.h"
#include "trunks/trunkids.h"
#include "trunks/trunkwizard.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct PageLook {
    UINT templateId, titleId, subtitleId;
};

// Msn leaves the switch and takes the final return, so a value outside the enumeration would get
// the MSN look too.
PageLook LookOf(CTrunkWizardNumberPage::Kind kind)
{
    switch (kind) {
    case CTrunkWizardNumberPage::Kind::Analogue: return {IDD_TW_ANALOG_NUMBER, IDS_TW_ANALOG_TITLE, IDS_TW_ANALOG_SUB};
    case CTrunkWizardNumberPage::Kind::Ddi: return {IDD_TW_DDI, IDS_TW_DDI_TITLE, IDS_TW_DDI_SUB};
    case CTrunkWizardNumberPage::Kind::Msn: break;
    }
    return {IDD_TW_MSN, IDS_TW_MSN_TITLE, IDS_TW_MSN_SUB};
}

CString NumberPageTrimmed(CString text)
{
    text.Trim();
    return text;
}

} // namespace

CTrunkWizardNumberPage::CTrunkWizardNumberPage(CTrunkWizard* wizard, Kind kind)
    : CTrunkWizardPage(wizard, LookOf(kind).templateId, LookOf(kind).titleId, LookOf(kind).subtitleId), m_kind(kind)
{
}

BOOL CTrunkWizardNumberPage::OnInitDialog()
{
    // Set before the base call, because the dialog's initialisation moves the members into the
    // controls.
    m_countryCode = m_wizard->m_group.m_countryCode;
    m_areaCode = m_wizard->m_group.m_areaCode;
    return CTrunkWizardPage::OnInitDialog();
}

BOOL CTrunkWizardNumberPage::OnSetActive()
{
    // The group's codes stand, whatever was typed before.
    m_countryCode = m_wizard->m_group.m_countryCode;
    m_areaCode = m_wizard->m_group.m_areaCode;
    // Comes after the codes are set, since from the second showing on the base class moves the
    // members into the controls here.
    return CTrunkWizardPage::OnSetActive();
}

CTrunkWizardNumberPage::Refusal CTrunkWizardNumberPage::Check() const
{
    // Holds copies, so trimming below leaves the members as typed. The order decides which field
    // is reported: with both area code and end refused, the result names IDC_TW_AREA.
    std::vector<std::pair<int, CString>> digits{{IDC_TW_COUNTRY, m_countryCode}, {IDC_TW_AREA, m_areaCode}};
    if (m_kind == Kind::Analogue) {
        if (NumberPageTrimmed(m_number).IsEmpty())
            return {};
        digits.emplace_back(IDC_TW_NUMBER, m_number);
    } else {
        // A blank start passes at once: the codes, the head number and the end are then not
        // checked.
        if (NumberPageTrimmed(m_start).IsEmpty())
            return {};
        if (m_kind == Kind::Ddi)
            digits.emplace_back(IDC_TW_HEAD, m_headNumber);
        digits.emplace_back(IDC_TW_START, m_start);
        digits.emplace_back(IDC_TW_END, m_end);
    }
    for (auto& [id, text] : digits)
        if (!CNumberEntryDialog::TrimDigits(text))
            return {id, IDS_DIGITS_ONLY};
    if (m_kind == Kind::Analogue)
        return {};
    const bool ddi = m_kind == Kind::Ddi;
    // The range is judged only after the digits passed. A fault is reported at the start field,
    // even when its message is about the end.
    const UINT fault = CNumberEntryDialog::RangeMessage(NumberPageTrimmed(m_start), NumberPageTrimmed(m_end),
                                                        ddi ? IDS_DDI_END_LENGTH : IDS_MSN_END_LENGTH,
                                                        ddi ? IDS_DDI_END_ORDER : IDS_MSN_END_ORDER);
    return fault ? Refusal{IDC_TW_START, fault} : Refusal{};
}

bool CTrunkWizardNumberPage::CheckBeforeNext()
{
    const Refusal refusal = Check();
    if (!refusal.controlId)
        return true;
    CMsgBox(GetSafeHwnd()).ShowError(IDS_TRUNK_INPUT_CAPTION, refusal.textId);
    FocusSelected(refusal.controlId);
    return false;
}

void CTrunkWizardNumberPage::DoDataExchange(CDataExchange* pDX)
{
    CTrunkWizardPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TW_COUNTRY, m_countryCode);
    DDX_Text(pDX, IDC_TW_AREA, m_areaCode);
    // An analogue page exchanges the single number and leaves the range members alone; the head
    // number belongs to DDI only.
    if (m_kind == Kind::Analogue) {
        DDX_Text(pDX, IDC_TW_NUMBER, m_number);
        return;
    }
    if (m_kind == Kind::Ddi)
        DDX_Text(pDX, IDC_TW_HEAD, m_headNumber);
    DDX_Text(pDX, IDC_TW_START, m_start);
    DDX_Text(pDX, IDC_TW_END, m_end);
}
