#include "fax/faxsrvpropcoverpage.h"

#include "fax/faxids.h"
#include "platform/mfc/ui/dataexchange.h"

#include <QRegularExpression>
#include <cmath>

namespace {
// The item data of a list's no-file entry.
constexpr DWORD_PTR kNoFile = 0x80808080;
constexpr double kHundredths = 100.0;
} // namespace

CFaxSrvPropCoverPage::CFaxSrvPropCoverPage()
    : CFaxSettingsPage(IDD_FAX_COVER),
      m_margins{{IDC_FAX_MARGIN_LEFT, &FaxServerSettingsRecord::CoverMarginLeft, {}},
                {IDC_FAX_MARGIN_TOP, &FaxServerSettingsRecord::CoverMarginTop, {}},
                {IDC_FAX_MARGIN_RIGHT, &FaxServerSettingsRecord::CoverMarginRight, {}},
                {IDC_FAX_MARGIN_BOTTOM, &FaxServerSettingsRecord::CoverMarginBottom, {}}}
{
    using R = FaxServerSettingsRecord;
    m_table.Carried(&R::CoverPageFile, "CoverPageFile")
        .Carried(&R::CoverGraphicHeader, "CoverGraphicHeader")
        .Carried(&R::CoverGraphicFooter, "CoverGraphicFooter")
        .Carried(&R::CoverMarginLeft, "CoverMarginLeft")
        .Carried(&R::CoverMarginTop, "CoverMarginTop")
        .Carried(&R::CoverMarginRight, "CoverMarginRight")
        .Carried(&R::CoverMarginBottom, "CoverMarginBottom")
        .Carried(&R::CoverFontFace, "CoverFontFace")
        .Carried(&R::CoverFontSize, "CoverFontSize")
        .Carried(&R::CoverFontWeight, "CoverFontWeight")
        .Carried(&R::CoverFontItalic, "CoverFontItalic")
        .Carried(&R::CoverFontUnderline, "CoverFontUnderline");
}

bool CFaxSrvPropCoverPage::ParseMargin(const CString& text, double* value)
{
    static const QRegularExpression syntax(QStringLiteral("^[ \\t\\r\\n]*(?:[+-][ \\t\\r\\n]*)?(\\d*)[ \\t\\r\\n]*(?:[.,][ \\t\\r\\n]*)?(\\d*)[ \\t\\r\\n]*$"));
    const QRegularExpressionMatch m = syntax.match(text.q());
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty()))
        return false;
    QString plain = text.q();
    plain.remove(QRegularExpression(QStringLiteral("[ \\t\\r\\n]")));
    plain.replace(u',', u'.');
    bool ok = false;
    const double v = plain.toDouble(&ok);
    if (!ok || v < 0.0 || v > MarginMax)
        return false;
    *value = v;
    return true;
}

int CFaxSrvPropCoverPage::StoredMargin(double value)
{
    // Truncated, but a typed 0.29 is 29 hundredths, not 28.999...
    return static_cast<int>(std::floor(value * kHundredths + 1e-7));
}

void CFaxSrvPropCoverPage::OnLoaded()
{
    for (Margin& m : m_margins)
        m.text.Format(L"%.2f", (m_values.*m.member) / kHundredths);
}

void CFaxSrvPropCoverPage::FillFileList(CComboBox& list, UINT noFileText, const CString& selected)
{
    list.ResetContent();
    const int none = list.AddString(LoadText(noFileText));
    list.SetItemData(none, kNoFile);
    int chosen = none;
    if (!selected.IsEmpty()) {
        chosen = list.AddString(selected);
        list.SetItemData(chosen, 0);
    }
    list.SetCurSel(chosen);
}

CString CFaxSrvPropCoverPage::SelectedFile(CComboBox& list)
{
    const int item = list.GetCurSel();
    CString name;
    if (item >= 0 && list.GetItemData(item) != kNoFile)
        list.GetLBText(item, name);
    return name;
}

BOOL CFaxSrvPropCoverPage::OnInitDialog()
{
    const BOOL result = CFaxSettingsPage::OnInitDialog();
    FillFileList(m_coverFiles, IDS_FAX_NO_COVER_PAGE, m_values.CoverPageFile);
    FillFileList(m_headerFiles, IDS_FAX_NO_HEADER_GRAPHIC, m_values.CoverGraphicHeader);
    FillFileList(m_footerFiles, IDS_FAX_NO_FOOTER_GRAPHIC, m_values.CoverGraphicFooter);
    for (int id : {IDC_FAX_COVER_FILE, IDC_FAX_HEADER_GRAPHIC, IDC_FAX_FOOTER_GRAPHIC, IDC_FAX_COVER_FONT, IDC_FAX_MARGIN_LEFT,
                   IDC_FAX_MARGIN_TOP, IDC_FAX_MARGIN_RIGHT, IDC_FAX_MARGIN_BOTTOM})
        Enable(id, true);
    return result;
}

BOOL CFaxSrvPropCoverPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL result = CFaxSettingsPage::OnCommand(wParam, lParam);
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_FAX_COVER_FONT && CanWrite())
        PickFont(m_values.CoverFontFace, m_values.CoverFontSize, m_values.CoverFontWeight, m_values.CoverFontItalic,
                 m_values.CoverFontUnderline);
    return result;
}

void CFaxSrvPropCoverPage::DoDataExchange(CDataExchange* pDX)
{
    SetDlgItemText(IDC_FAX_COVER_FONT_TEXT, FontText(m_values.CoverFontFace, m_values.CoverFontSize));
    CFaxSettingsPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FAX_COVER_FILE, m_coverFiles);
    DDX_Control(pDX, IDC_FAX_HEADER_GRAPHIC, m_headerFiles);
    DDX_Control(pDX, IDC_FAX_FOOTER_GRAPHIC, m_footerFiles);
    for (Margin& m : m_margins) {
        DDX_Text(pDX, m.controlId, m.text);
        if (!pDX->m_bSaveAndValidate)
            continue;
        double value = 0;
        if (!ParseMargin(m.text, &value))
            Refuse(pDX, m.controlId, IDS_FAX_CAPTION, IDS_FAX_MARGIN_INVALID, true);
        m_values.*m.member = StoredMargin(value);
    }
    if (!pDX->m_bSaveAndValidate)
        return;
    m_values.CoverPageFile = SelectedFile(m_coverFiles);
    m_values.CoverGraphicHeader = SelectedFile(m_headerFiles);
    m_values.CoverGraphicFooter = SelectedFile(m_footerFiles);
}
