#pragma once
// The codec rows of a trunk (G.711, G.729, T.38, each with its bandwidth), as the trunk's codec page
// and the trunk wizard list them.
#include "platform/win/wintypes.h"

class CCheckListBox;

// Adds the three rows, checked as the codec flags say; FALSE without a list.
BOOL FillCodecList(CCheckListBox* list, BOOL g711 = FALSE, BOOL g729 = FALSE, BOOL t38 = FALSE);
