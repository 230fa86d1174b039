/*
 * Edits the font and the margins for faxes made from text. The font is kept in m_settings, where
 * the font dialog and OnDefaults change it, and ShowFont displays it. The margins are kept in
 * m_margins and pass through the edits with UpdateData. WriteFields brings both together in the
 * record.
 */
#include "users/userpropertiesfaxclienttext.h"

#include "platform/mfc/ui/modalhook.h"
#include "users/userids.h"

#include <QFontDialog>
#include <cmath>

BEGIN_MESSAGE_MAP(CUserPropertiesFaxClientText, CUserFaxClientPage)
ON_BN_CLICKED(IDC_FAXCLIENT_FONT, &CUserPropertiesFaxClientText::OnFont)
ON_BN_CLICKED(IDC_FAXCLIENT_DEFAULTS, &CUserPropertiesFaxClientText::OnDefaults)
END_MESSAGE_MAP()

namespace {
// Index i means the same side in kMarginIds, kMargins, m_margins and the names in FieldControls:
// left, top, right, bottom. A change of order must be made in all four.
constexpr int kMarginIds[4] = {IDC_FAXCLIENT_MARGIN_LEFT, IDC_FAXCLIENT_MARGIN_TOP, IDC_FAXCLIENT_MARGIN_RIGHT,
                               IDC_FAXCLIENT_MARGIN_BOTTOM};
// Pointers to members, so that loops can reach four separate fields by index:
// m_settings.*kMargins[0] is TextMarginLeft.
constexpr int FaxClientSettingsRecord::*kMargins[4] = {
    &FaxClientSettingsRecord::TextMarginLeft, &FaxClientSettingsRecord::TextMarginTop,
    &FaxClientSettingsRecord::TextMarginRight, &FaxClientSettingsRecord::TextMarginBottom};
// Font sizes are stored in tenths of a point, so 140 is 14 points.
constexpr int kDefaultSize = 140;
constexpr int kDefaultWeight = 400;
constexpr double kMaxMargin = 1000;
} // namespace

CUserPropertiesFaxClientText::CUserPropertiesFaxClientText() : CUserFaxClientPage(IDD_FAX_CLIENT_TEXT)
{
    // Set before SetData runs, so that the page has a font to show for a user without stored
    // settings.
    m_settings.TextFontFace = L"Arial";
    m_settings.TextFontSize = kDefaultSize;
    m_settings.TextFontWeight = kDefaultWeight;
    DeclareDialogButtons({IDC_FAXCLIENT_FONT});
}

BOOL CUserPropertiesFaxClientText::SetData(CUserData* user, CAccessServer* access)
{
    CUserFaxClientPage::SetData(user, access);
    if (m_bHasSettings)
        for (int i = 0; i < 4; ++i)
            m_margins[i] = m_settings.*kMargins[i] / 100.0;
    return TRUE;
}

void CUserPropertiesFaxClientText::WriteFields(FaxClientSettingsRecord& s) const
{
    s.TextFontFace = m_settings.TextFontFace;
    s.TextFontSize = m_settings.TextFontSize;
    s.TextFontWeight = m_settings.TextFontWeight;
    s.TextFontItalic = m_settings.TextFontItalic;
    s.TextFontUnderline = m_settings.TextFontUnderline;
    // The cast cuts off decimals, and the small addition makes up for binary rounding: 0.29 * 100
    // gives 28.999999999999996, which would be stored as 28 instead of 29. Finer input is still
    // cut, so 1.999 becomes 199.
    for (int i = 0; i < 4; ++i)
        s.*kMargins[i] = static_cast<int>(m_margins[i] * 100 + 1e-9);
}

void CUserPropertiesFaxClientText::DoDataExchange(CDataExchange* pDX)
{
    CUserFaxClientPage::DoDataExchange(pDX);
    for (int i = 0; i < 4; ++i) {
        DDX_Text(pDX, kMarginIds[i], m_margins[i]);
        // Must directly follow the DDX_Text of the same edit, as a failed check puts the focus on
        // the control exchanged last.
        DDV_MinMaxDouble(pDX, m_margins[i], 0, kMaxMargin);
    }
}

BOOL CUserPropertiesFaxClientText::OnInitDialog()
{
    CUserFaxClientPage::OnInitDialog();
    ShowFont();
    return TRUE;
}

void CUserPropertiesFaxClientText::ShowFont()
{
    CString text;
    // Whole points only: a size of 105 shows as 10, while the record keeps 105.
    text.Format(L"%s, %d", m_settings.TextFontFace.GetString(), m_settings.TextFontSize / 10);
    SetDlgItemText(IDC_FAXCLIENT_FONT_TEXT, text.GetString());
}

void CUserPropertiesFaxClientText::OnFont()
{
    QFont font(m_settings.TextFontFace.q());
    font.setPointSizeF(m_settings.TextFontSize / 10.0);
    font.setWeight(static_cast<QFont::Weight>(m_settings.TextFontWeight));
    font.setItalic(m_settings.TextFontItalic);
    font.setUnderline(m_settings.TextFontUnderline);
    QFontDialog dialog(font, GetSafeHwnd() ? static_cast<QWidget*>(GetSafeHwnd()) : nullptr);
    if (qmfc::RunModal(&dialog, qmfc::ModalKind::Dialog) != QDialog::Accepted)
        return;
    const QFont chosen = dialog.selectedFont();
    // Takes over margins typed so far; the UpdateData(FALSE) below writes all edits from m_margins
    // and would otherwise undo them.
    UpdateData(TRUE);
    m_settings.TextFontFace = CString(chosen.family());
    m_settings.TextFontSize = static_cast<int>(std::lround(chosen.pointSizeF() * 10));
    m_settings.TextFontWeight = chosen.weight();
    m_settings.TextFontItalic = chosen.italic() ? TRUE : FALSE;
    m_settings.TextFontUnderline = chosen.underline() ? TRUE : FALSE;
    UpdateData(FALSE);
    ShowFont();
    // The font isn't typed into an edit, so the page has to be marked as changed here.
    SetModified(TRUE);
}

void CUserPropertiesFaxClientText::OnDefaults()
{
    m_settings.TextFontFace = L"Arial";
    m_settings.TextFontSize = kDefaultSize;
    m_settings.TextFontWeight = kDefaultWeight;
    m_settings.TextFontItalic = FALSE;
    m_settings.TextFontUnderline = FALSE;
    // A margin of 1.0 in the edits is stored as 100.
    for (double& margin : m_margins)
        margin = 1.0;
    UpdateData(FALSE);
    ShowFont();
}

void CUserPropertiesFaxClientText::OnReset()
{
    OnDefaults();
}

std::vector<FaxFieldControl> CUserPropertiesFaxClientText::FieldControls() const
{
    // The font's parts are chosen with its button.
    std::vector<FaxFieldControl> fields = {{"TextFontFace", IDC_FAXCLIENT_FONT},
                                           {"TextFontSize", IDC_FAXCLIENT_FONT},
                                           {"TextFontWeight", IDC_FAXCLIENT_FONT},
                                           {"TextFontItalic", IDC_FAXCLIENT_FONT},
                                           {"TextFontUnderline", IDC_FAXCLIENT_FONT}};
    // The five font entries are already in the list, so size() - 5 runs from 0 to 3 over the
    // margins. Another entry before this loop means changing the 5.
    for (const char* margin : {"TextMarginLeft", "TextMarginTop", "TextMarginRight", "TextMarginBottom"})
        fields.push_back({margin, kMarginIds[fields.size() - 5]});
    return fields;
}
