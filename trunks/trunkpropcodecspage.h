#pragma once
// CTrunkPropCodecsPage: the codecs a trunk offers and its call limits; the limit of all calls must
// be at least that of the incoming and that of the outgoing calls.
#include "console/controls/quadrelbuddycheckbox.h"
#include "console/controls/quadrelchecklistbox.h"
#include "console/recordpage.h"
#include "store/trunkrecords.h"

class CTrunkPropCodecsPage : public CRecordPage<TrunkRecord> {
public:
    CTrunkPropCodecsPage();
    void LoadFromRecord(const TrunkRecord& record) { Load(record); }
    bool SaveToRecord(TrunkRecord& record) { return Save(record); }
    BOOL OnInitDialog() override;

    // The control a broken call-limit rule puts the focus on (0 when the limits hold).
    static int CallLimitsFault(int maxCalls, int maxIncoming, int maxOutgoing);
    CQuadrelCheckListBox& Codecs() { return m_codecs; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CQuadrelCheckListBox m_codecs;
    CQuadrelBuddyCheckBox m_buddy;
};
