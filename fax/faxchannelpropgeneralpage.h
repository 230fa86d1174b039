#pragma once
// CFaxChannelPropGeneralPage: a fax channel's name, description, and whether it sends and receives.
// The name must be unique among the channels without regard to case.
#include "console/recordpage.h"
#include "store/faxrecords.h"

class CAccessCDS;

class CFaxChannelPropGeneralPage : public CRecordPage<FaxChannelRecord> {
public:
    CFaxChannelPropGeneralPage(CAccessCDS* access, BOOL canWrite);
    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CAccessCDS* m_access;
    BOOL m_canWrite;
};
