#pragma once
// CTrunkPropControllerPage: the ISDN controller (1 to 20) of an ISDN trunk; a trunk without one
// shows and keeps controller 1.
#include "console/recordpage.h"
#include "store/trunkrecords.h"

class CTrunkPropControllerPage : public CRecordPage<TrunkRecord> {
public:
    CTrunkPropControllerPage();
    void LoadFromRecord(const TrunkRecord& record);
    bool SaveToRecord(TrunkRecord& record) { return Save(record); }
};
