#pragma once
// CTrunkPropLinesPage: the number of lines (0 to 9999) of an analogue trunk, which the store keeps
// in the trunk's controller field.
#include "console/recordpage.h"
#include "store/trunkrecords.h"

class CTrunkPropLinesPage : public CRecordPage<TrunkRecord> {
public:
    CTrunkPropLinesPage();
    // None kept (-1) shows as no lines.
    void LoadFromRecord(const TrunkRecord& record);
    bool SaveToRecord(TrunkRecord& record) { return Save(record); }
};
