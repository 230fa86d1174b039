#pragma once
// The summary control's protocol: what a snap-in hands the result-pane control of a summary node
// through IDispatch, and the sink the control calls back when a link is clicked.
//   DISPID 1 (long kind, block, long size in bytes): the rows (SUMMARY_KIND_ROWS: a SummaryHeader
//            followed by its rows) or a message (SUMMARY_KIND_MESSAGE: a SummaryMessage); kind 0 clears;
//   DISPID 2 (node, block of SummaryLink, long size in bytes): the links; a click calls the sink back
//            with the node;
//   DISPID 3 (sink IUnknown answering IEventFromOCX, 0) connects, (0, 0) disconnects.
// Pointers are 64-bit here, so the blocks' layout is the compiler's, not a fixed byte count; the
// control copies what it shows and the caller frees the blocks. A block or node travels as
// VT_BYREF, VT_I8/VT_UI8 or VT_I4 holding its address.
#include "platform/com/oleauto.h"

inline constexpr CLSID CLSID_SummaryControl = MakeGuid("f8e553b6-4c00-11d3-80bc-00105a653379");
inline constexpr IID DIID_SummaryControl = MakeGuid("b5c75d5f-9fee-4c0d-b9c6-303a73435b63");
inline constexpr LONG SUMMARY_KIND_ROWS = 0x1001;
inline constexpr LONG SUMMARY_KIND_MESSAGE = 0x1002;
inline constexpr DISPID DISPID_SUMMARY_DATA = 1;
inline constexpr DISPID DISPID_SUMMARY_LINKS = 2;
inline constexpr DISPID DISPID_SUMMARY_CONNECT = 3;

struct SummaryHeader {
    BSTR title = nullptr;
    LONG value = 0;
    LONG count = 0; // rows following the header
};
struct SummaryRow {
    LONG value = 0;
    BSTR label = nullptr;
    BSTR text = nullptr;
};
struct SummaryMessage {
    BSTR title = nullptr;
    LONG value = 0;
    LONG number = 0;
    BSTR first = nullptr;
    BSTR second = nullptr;
};
struct SummaryLink {
    char tag[4] = {'B', 'N', 'P', 0};
    BSTR text = nullptr;
    LONG id = 0; // the link's string id, handed back on a click
};

// The snap-in's sink for link clicks: node is the value the control was given with the links.
struct IEventFromOCX : IUnknown {
    virtual HRESULT OnLinkClicked(LONG_PTR node, LONG linkId) = 0;
};
QUADREL_INTERFACE_IID(IEventFromOCX, "77d76cc7-0a4f-431b-9d3d-269b84365784")
