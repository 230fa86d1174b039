#include "trunks/addsipuridlg.h"

#include "trunks/trunkids.h"

CAddSipUriDlg::CAddSipUriDlg(CWnd* parent) : CNumberEntryDialog(IDD_ADD_SIP_URI, parent)
{
    // The form's own limits hold.
    m_fields = {{IDC_URI_USER, &m_user, 0, false}, {IDC_URI_DOMAIN, &m_domain, 0, false}};
}
