#pragma once
// CTrunkPropURIsPage: the SIP addresses of a trunk, as user part and domain.
#include "trunks/trunkrangespage.h"

class CTrunkPropURIsPage : public CTrunkRangesPage {
public:
    CTrunkPropURIsPage();
    void LoadFromRecord(const TrunkRecord& record, CAccessCDS* access) { LoadRanges(record, access); }
    // Appends the ranges of NumberType 1 (Deleted ones included) after the numbers page's.
    bool SaveToRecord(TrunkRecord& record);

protected:
    std::vector<CString> RowTexts(const NumberRangeRecord& range) const override;
    std::vector<UINT> ColumnTitles() const override;
    bool AskRange(const NumberRangeRecord* preset, NumberRangeRecord* out, bool* unchanged) override;
};
