#pragma once
// CFaxChannelPropNumbersPage: a fax channel's station ID, and either the numbers it is reserved for
// or its default number; optionally for every channel at once.
#include "console/recordpage.h"
#include "platform/mfc/ui/edit.h"
#include "store/faxrecords.h"

class CAccessCDS;

class CFaxChannelPropNumbersPage : public CRecordPage<FaxChannelRecord> {
public:
    CFaxChannelPropNumbersPage(CAccessCDS* access, BOOL canWrite);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The station ID and numbers go to every channel.
    bool ApplyToAll() const { return m_applyToAll != FALSE; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void ApplyEnabling();
    CAccessCDS* m_access;
    BOOL m_canWrite;
    int m_applyToAll = FALSE;
    CEdit m_reserved;
};
