#pragma once
// IEventFromOCX: how the summary control reports a click on one of its links.
#include "platform/com/unknwn.h"

struct IEventFromOCX : IUnknown {
    // node: the value the control was given with the links; link: the link's string id.
    virtual HRESULT OnLinkClicked(LONG_PTR node, UINT link) = 0;
};
QUADREL_INTERFACE_IID(IEventFromOCX, "77d76cc7-0a4f-431b-9d3d-269b84365784")

// The summary control's methods (DISPIDs of its dispatch interface).
constexpr GUID IID_SummaryControl = MakeGuid("b5c75d5f-9fee-4c0d-b9c6-303a73435b63");
constexpr long SummaryMethodData = 1;  // (kind, data, row count)
constexpr long SummaryMethodLinks = 2; // (node, links, link count)
constexpr long SummaryMethodSink = 3;  // (IEventFromOCX* or 0, 0)
