#pragma once
// CTrunkPropNumbersPage: the public number ranges of a trunk (analogue numbers, DDI ranges behind a
// head number, or MSN ranges, by the trunk's kind and group) and what happens to a called number
// outside them.
#include "trunks/trunkrangespage.h"

#include <array>

class CTrunkPropNumbersPage : public CTrunkRangesPage {
public:
    CTrunkPropNumbersPage();
    void LoadFromRecord(const TrunkRecord& record, CAccessCDS* access);
    // The behaviour and the ranges of NumberType 0 (Deleted ones included): the record's ranges
    // start with these.
    bool SaveToRecord(TrunkRecord& record);
    BOOL OnInitDialog() override;

    // The four column texts of a range: DDI mode shows the head number and the extensions,
    // otherwise the whole first and last number.
    static std::array<CString, 4> NumberRowTexts(const NumberRangeRecord& range, bool ddiMode);

protected:
    std::vector<CString> RowTexts(const NumberRangeRecord& range) const override;
    std::vector<UINT> ColumnTitles() const override;
    bool AskRange(const NumberRangeRecord* preset, NumberRangeRecord* out, bool* unchanged) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void EnableCallingNumber();

    BOOL m_ddiMode = FALSE;
    BOOL m_analogue = FALSE;
};
