/*
 * Adds the choice between paper labels and self-labelling to the ordinary key page. The phone
 * holds the state as one flag per module number; the page reads it when the dialog opens, and
 * SetSelfLabelling writes it back, swaps the picture and enables or disables the covered keys.
 */
#include "clientcfg/pages/phonekeysmoduleproppage.h"

#include "clientcfg/pages/clientpageids.h"
#include "platform/mfc/ui/uidefs.h"

CPhoneKeysModulePropPage::CPhoneKeysModulePropPage(UINT templateId, UINT paperLabelsBitmap, UINT selfLabellingBitmap,
                                                   UINT firstKey, UINT keyCount, UINT firstModuleKey, UINT moduleKeyCount,
                                                   const CString& title, int moduleNumber, int featureMask)
    : CPhoneKeysPropPage(templateId, paperLabelsBitmap, firstKey, keyCount, firstModuleKey, moduleKeyCount, title,
                         moduleNumber, featureMask, kFirstKeyCode),
      m_nSelfLabellingBitmap(selfLabellingBitmap)
{
}

BOOL CPhoneKeysModulePropPage::OnInitDialog()
{
    // Has to run first: the radio and key buttons used below exist only once the base class has
    // set up the dialog.
    CPhoneKeysPropPage::OnInitDialog();
    m_paperLabels.LoadBitmap(m_nBitmap);
    m_selfLabelling.LoadBitmap(m_nSelfLabellingBitmap);
    ShowPicture(CBitmap());
    // The sign is tested before the cast, since -1 would turn into a huge unsigned number.
    const BOOL on = m_pPhone && m_nModuleNumber >= 0 && m_pPhone->IsSelfLabeling(static_cast<unsigned>(m_nModuleNumber));
    CheckRadioButton(IDC_PHONE_PAPER_LABELS, IDC_PHONE_SELF_LABELLING, on ? IDC_PHONE_SELF_LABELLING : IDC_PHONE_PAPER_LABELS);
    SetSelfLabelling(on);
    return TRUE;
}

void CPhoneKeysModulePropPage::SetSelfLabelling(BOOL on)
{
    // Module numbers beyond the flags' bits change nothing.
    if (m_pPhone && m_nModuleNumber >= 0) m_pPhone->SetSelfLabeling(static_cast<unsigned>(m_nModuleNumber), on);
    ShowPicture(on ? m_selfLabelling : m_paperLabels);
    // Skips 13 buttons, so the loop covers the fourteenth to sixteenth.
    const UINT first = m_nFirstModuleKey + kKeysBesideTheDisplay;
    for (UINT id = first; id < first + kKeysUnderTheDisplay; ++id)
        if (CWnd* key = GetDlgItem(static_cast<int>(id))) key->EnableWindow(!on);
}

LRESULT CPhoneKeysModulePropPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        // Radio clicks end here; other clicks go on to the base class, which opens the key's
        // sheet.
        if (LOWORD(wParam) == IDC_PHONE_PAPER_LABELS || LOWORD(wParam) == IDC_PHONE_SELF_LABELLING) {
            SetSelfLabelling(LOWORD(wParam) == IDC_PHONE_SELF_LABELLING);
            return 0;
        }
    }
    return CPhoneKeysPropPage::WindowProc(message, wParam, lParam);
}
