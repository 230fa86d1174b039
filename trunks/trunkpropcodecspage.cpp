/*
 * Edits a trunk's call limits and codec choice. The limits pass through the field table, while the
 * codec ticks are moved by hand between the check list and m_values. On saving, the ticks are
 * collected first, then the base class reads the numbers, and last the limits are compared with
 * each other.
 */
#include "trunks/trunkpropcodecspage.h"

#include "console/msgbox.h"
#include "platform/mfc/ui/dataexchange.h"
#include "trunks/fillcodeclist.h"
#include "trunks/trunkids.h"

namespace {
// The codec rows in list order.
BOOL TrunkRecord::* const kCodecRows[] = {&TrunkRecord::CodecG711, &TrunkRecord::CodecG729, &TrunkRecord::CodecT38};
} // namespace

CTrunkPropCodecsPage::CTrunkPropCodecsPage() : CRecordPage<TrunkRecord>(IDD_TRUNK_CODECS)
{
    m_table.Number(IDC_TRUNK_MAX_CALLS, &TrunkRecord::MaxCalls, "MaxCalls", 0, kCallLimitMax)
        .Number(IDC_TRUNK_MAX_INCOMING, &TrunkRecord::MaxIncommingCalls, "MaxIncommingCalls", 0, kCallLimitMax)
        .Number(IDC_TRUNK_MAX_OUTGOING, &TrunkRecord::MaxOutgoingCalls, "MaxOutgoingCalls", 0, kCallLimitMax)
        .Carried(&TrunkRecord::CodecG711, "CodecG711")
        .Carried(&TrunkRecord::CodecG729, "CodecG729")
        .Carried(&TrunkRecord::CodecT38, "CodecT38");
}

int CTrunkPropCodecsPage::CallLimitsFault(int maxCalls, int maxIncoming, int maxOutgoing)
{
    if (maxCalls >= maxIncoming && maxCalls >= maxOutgoing)
        return 0;
    // With limits 10, 12 and 4 the incoming field is named. With 10, 12 and 15 both are too high
    // and the outgoing field is named.
    return maxCalls >= maxOutgoing ? IDC_TRUNK_MAX_INCOMING : IDC_TRUNK_MAX_OUTGOING;
}

BOOL CTrunkPropCodecsPage::OnInitDialog()
{
    const BOOL result = CRecordPage<TrunkRecord>::OnInitDialog();
    m_codecs.SetBuddyCheckBox(IDC_TRUNK_CODECS_BUDDY);
    m_buddy.SetBuddyList(&m_codecs);
    m_codecs.ResetContent();
    FillCodecList(&m_codecs, m_values.CodecG711, m_values.CodecG729, m_values.CodecT38);
    return result;
}

void CTrunkPropCodecsPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_TRUNK_CODECS, m_codecs);
    DDX_Control(pDX, IDC_TRUNK_CODECS_BUDDY, m_buddy);
    if (pDX->m_bSaveAndValidate && m_codecs.GetSafeHwnd())
        for (int row = 0; row < 3; ++row)
            m_values.*kCodecRows[row] = m_codecs.GetCheck(row) ? TRUE : FALSE;
    CRecordPage<TrunkRecord>::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate)
        return;
    // This must follow the base exchange, which brings the typed limits into m_values.
    if (const int fault = CallLimitsFault(m_values.MaxCalls, m_values.MaxIncommingCalls, m_values.MaxOutgoingCalls)) {
        CMsgBox(GetSafeHwnd()).ShowError(IDS_TRUNK_INPUT_CAPTION, IDS_CALL_LIMITS);
        pDX->PrepareEditCtrl(fault);
        pDX->Fail();
    }
}
