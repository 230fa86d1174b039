/*
 * Shows one column of a larger block of keys on a single set of buttons. The chosen column gives
 * an offset that is added both when the buttons are labelled and when a clicked button is turned
 * into the key to edit; both must use the same one, or a button would open another key than it
 * shows.
 */
#include "clientcfg/pages/phonebusylampfieldproppage.h"

#include "clientcfg/pages/clientpageids.h"
#include "platform/mfc/ui/uidefs.h"

CPhoneBusyLampFieldPropPage::CPhoneBusyLampFieldPropPage(const CString& title, UINT firstModuleKey, int columns,
                                                         int keysPerColumn)
    : CPhoneKeysPropPage(IDD_PHONE_LAMP_FIELD, 0, 0, 0, firstModuleKey, static_cast<UINT>(columns * keysPerColumn), title, 0,
                         kAllFeatures, kFirstKeyCode),
      m_nColumns(columns), m_nKeysPerColumn(keysPerColumn)
{
}

BOOL CPhoneBusyLampFieldPropPage::OnInitDialog()
{
    CPhoneKeysPropPage::OnInitDialog();
    const int stored = m_pPhone ? m_pPhone->GetSelectedLampFieldCol() : 0;
    // A stored column this field does not have falls back to the first.
    m_nColumn = stored >= 0 && stored < m_nColumns ? stored : 0;
    CheckRadioButton(IDC_PHONE_LAMP_COLUMN_FIRST, IDC_PHONE_LAMP_COLUMN_FIRST + m_nColumns - 1,
                     IDC_PHONE_LAMP_COLUMN_FIRST + m_nColumn);
    return TRUE;
}

void CPhoneBusyLampFieldPropPage::SelectColumn(int column)
{
    if (column < 0 || column >= m_nColumns) return;
    // Must be set before the labels are renewed, as their offset is computed from it.
    m_nColumn = column;
    if (m_pPhone) m_pPhone->SelectedLampFieldCol = column;
    UpdateKeyLabels();
}

void CPhoneBusyLampFieldPropPage::UpdateKeyLabels()
{
    // With 15 keys per column, column 2 starts 30 keys after the first.
    LabelKeys(m_nFirstModuleKey, static_cast<UINT>(m_nKeysPerColumn), ColumnOffset());
}

LRESULT CPhoneBusyLampFieldPropPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        const int id = LOWORD(wParam);
        if (id >= IDC_PHONE_LAMP_COLUMN_FIRST && id < IDC_PHONE_LAMP_COLUMN_FIRST + m_nColumns) {
            SelectColumn(id - IDC_PHONE_LAMP_COLUMN_FIRST);
            return 0;
        }
        // The buttons stand for the keys of the chosen column.
        if (EditKey(static_cast<UINT>(id) + ColumnOffset())) return 0;
    }
    return CBasePropertyPage::WindowProc(message, wParam, lParam);
}
