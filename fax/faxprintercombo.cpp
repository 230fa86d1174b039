/*
 * Fills a combo box with the fax printers and reads the choice back as a name and gateway. Fill
 * must run before Take: it keeps the stored pair and the printer records, and each entry's item
 * data leads Take back to its record, whose Description is the gateway.
 */
#include "fax/faxprintercombo.h"

#include "platform/mfc/ui/waitcursor.h"
#include "store/accesscds.h"

void CFaxPrinterCombo::Fill(CAccessCDS* access, const CString& name, const CString& gateway)
{
    m_storedName = name;
    m_storedGateway = gateway;
    m_printers.clear();
    m_extraItem = -1;
    ResetContent();
    {
        CWaitCursor wait;
        m_listRead = access && access->GetFaxPrinters(&m_printers);
    }
    int selected = -1;
    for (size_t i = 0; i < m_printers.size(); ++i) {
        const int item = AddString(m_printers[i].Text);
        // The index is kept as item data because a sorting combo may place the entry elsewhere
        // than at i.
        SetItemData(item, static_cast<DWORD_PTR>(i));
        if (selected < 0 && m_printers[i].Text.q().compare(name.q(), Qt::CaseInsensitive) == 0)
            selected = item;
    }
    if (selected < 0 && !name.IsEmpty()) {
        m_extraItem = AddString(name);
        // As a size_t, -1 is the largest value, so it never passes as an index into m_printers.
        SetItemData(m_extraItem, static_cast<DWORD_PTR>(-1));
        selected = m_extraItem;
    }
    // No printer stored: none is shown, so that a save leaves none stored.
    SetCurSel(selected);
}

void CFaxPrinterCombo::Take(CString* name, CString* gateway) const
{
    if (!m_listRead) {
        *name = m_storedName;
        *gateway = m_storedGateway;
        return;
    }
    const int item = GetCurSel();
    if (item < 0) {
        GetWindowText(*name);
        gateway->Empty();
        return;
    }
    GetLBText(item, *name);
    const auto index = static_cast<size_t>(GetItemData(item));
    *gateway = item == m_extraItem ? m_storedGateway : (index < m_printers.size() ? m_printers[index].Description : CString());
}
