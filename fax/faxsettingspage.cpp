/*
 * Holds what the fax settings pages share: loading, the check of the right to write, refusing
 * input and choosing a font. LoadFromSettings comes first, since CanWrite depends on the
 * connection it stores; OnInitDialog and Enable then use CanWrite to keep controls disabled.
 */
#include "fax/faxsettingspage.h"

#include "console/msgbox.h"
#include "platform/mfc/ui/dataexchange.h"
#include "platform/mfc/ui/fontdialog.h"
#include "store/accesscds.h"
#include "store/storeids.h"

#include <QAbstractButton>

namespace {
// The right to change the fax server.
constexpr int kFaxChangeRight = 55;
} // namespace

// Sets the accessible name that screen readers announce. Nothing happens when either control is
// missing or the first is not a button.
void NameFieldByButton(CWnd* page, int buttonId, int fieldId)
{
    const auto* button = qobject_cast<const QAbstractButton*>(page->GetDlgItemWidget(buttonId));
    if (QWidget* field = page->GetDlgItemWidget(fieldId); button && field)
        field->setAccessibleName(qmfc::TitleText(button->text()));
}

CFaxSettingsPage::CFaxSettingsPage(UINT templateId) : CRecordPage<FaxServerSettingsRecord>(templateId)
{
}

void CFaxSettingsPage::LoadFromSettings(const FaxServerSettingsRecord& settings, CAccessCDS* access)
{
    m_access = access;
    Load(settings);
    // Called after Load, so that a derived page finds m_values filled.
    OnLoaded();
}

bool CFaxSettingsPage::CanWrite() const
{
    return m_access && m_access->HasRight(kFaxChangeRight);
}

BOOL CFaxSettingsPage::OnInitDialog()
{
    const BOOL result = CRecordPage<FaxServerSettingsRecord>::OnInitDialog();
    // This reaches only controls bound in m_table. A page that exchanges others by hand must pass
    // them to Enable itself, as the cover page does.
    if (!CanWrite())
        for (const auto& row : m_table.Rows())
            if (row.controlId > 0)
                if (CWnd* control = GetDlgItem(row.controlId))
                    control->EnableWindow(FALSE);
    return result;
}

void CFaxSettingsPage::Enable(int controlId, bool enable)
{
    if (CWnd* control = GetDlgItem(controlId))
        control->EnableWindow(enable && CanWrite() ? TRUE : FALSE);
}

void CFaxSettingsPage::Refuse(CDataExchange* pDX, int controlId, UINT captionId, UINT textId, bool information)
{
    Refuse(pDX, controlId, captionId, LoadText(textId), information);
}

void CFaxSettingsPage::Refuse(CDataExchange* pDX, int controlId, UINT captionId, const CString& text, bool information)
{
    const CMsgBox box(GetSafeHwnd());
    if (information)
        box.ShowInfoIdText(captionId, text);
    else
        box.ShowErrorIdText(captionId, text);
    pDX->PrepareEditCtrl(controlId);
    if (CWnd* control = GetDlgItem(controlId)) {
        control->SetFocus();
        control->SendMessage(EM_SETSEL, 0, -1);
    }
    // Fail does not return, so the message, the focus and the selection have to come before it.
    pDX->Fail();
}

CString CFaxSettingsPage::FontText(const CString& face, int sizeTenths)
{
    CString text;
    // Whole points only: 140 tenths show as 14, and 105 show as 10.
    text.Format(L"%s, %d", face.GetString(), sizeTenths / 10);
    return text;
}

bool CFaxSettingsPage::PickFont(CString& face, int& sizeTenths, int& weight, int& italic, int& underline)
{
    // Takes what is typed on the page first; otherwise the UpdateData(FALSE) below would overwrite
    // it with older values. Input that a check refuses keeps the dialog from opening.
    if (!UpdateData(TRUE))
        return false;
    CFontDialog dialog(FontChoice{face, sizeTenths, weight, italic, underline}, this);
    if (dialog.DoModal() != IDOK)
        return false;
    const FontChoice& chosen = dialog.Chosen();
    // The parameters refer to the page's own members, so these assignments change the values that
    // the next exchange shows.
    face = chosen.face;
    sizeTenths = chosen.sizeTenths;
    weight = chosen.weight;
    italic = chosen.italic;
    underline = chosen.underline;
    UpdateData(FALSE);
    SetModified(TRUE);
    return true;
}
