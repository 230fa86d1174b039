#pragma once
// CRoutingRecordPropertiesType: whether a routing record routes or blocks, its number filter, and
// for routing its prefix, priority and retries.
#include "console/recordpage.h"
#include "store/routingrecords.h"
#include "trunks/routingpagevalues.h"

class CRoutingRecordPropertiesType : public CRecordPage<RoutingTypeValues> {
public:
    CRoutingRecordPropertiesType();
    void Initialise(const RoutingRecord* record);
    // Blocking clears prefix and retries and sets NoFurtherRetries; the text standing for "no
    // prefix", in any letter case, is no prefix.
    void Store(RoutingRecord* record) const;
    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ApplyEnableRule();
    CString m_noPrefix;
};
