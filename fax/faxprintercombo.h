#pragma once
// CFaxPrinterCombo: a combo box of the fax service's printers for a stored printer name and
// gateway. The stored name is found exactly (without regard to case); a stored printer the list
// does not hold stays selected as an extra entry, and while the list cannot be read the stored
// printer is kept as it is.
#include "platform/mfc/ui/combobox.h"
#include "store/valuelistrecord.h"

#include <vector>

class CAccessCDS;

class CFaxPrinterCombo : public CComboBox {
public:
    // Lists the printers and selects the stored one.
    void Fill(CAccessCDS* access, const CString& name, const CString& gateway);
    // The chosen printer: the selected entry's name and gateway; typed text without a gateway.
    void Take(CString* name, CString* gateway) const;
    bool ListRead() const { return m_listRead; }

private:
    std::vector<ValueListRecord> m_printers;
    CString m_storedName;
    CString m_storedGateway;
    bool m_listRead = false;
    int m_extraItem = -1;
};
