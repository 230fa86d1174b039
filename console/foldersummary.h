#pragma once
// The data of a node's summary view (the result pane's summary control): a header with rows of
// label and text, or a message, and a list of links. Typed values, not byte blocks.
#include "platform/mfc/cstring.h"

#include <QList>

// How a row's text is made from its value.
enum class SummaryRowKind : int {
    TextPointer = 1, // text, taken as it stands (a missing text shows nothing)
    TextInline = 2,  // text
    Number = 3,      // number in decimal
    Flag = 4,        // string A when number is not 0, string B otherwise
    ThreeWay = 5,    // number 1: string B, 2: string C, anything else string A
};

// One row as a node describes it.
struct FolderSummaryRow {
    UINT labelId = 0;
    SummaryRowKind kind = SummaryRowKind::TextInline;
    int value = 0;        // handed to the control with the row
    CString text;         // TextPointer / TextInline
    bool hasText = true;  // TextPointer: false when the node has no text
    long long number = 0; // Number / Flag / ThreeWay
    UINT idA = 0, idB = 0, idC = 0;
};

// What the control is given: kind Rows (0x1001) or Message (0x1002).
struct FolderSummaryData {
    static constexpr int Rows = 0x1001;
    static constexpr int Message = 0x1002;
    struct Row {
        int value = 0;
        CString label;
        CString text;
    };
    int kind = 0;
    CString title;
    int value = 0;
    QList<Row> rows;
    int number = 0;
    CString firstText;
    CString secondText;
};

struct FolderSummaryLinks {
    struct Link {
        CString text;
        UINT id = 0;
    };
    QList<Link> links;
};
