#pragma once
// The group's sheet: common, numbers, members and relations pages over one group and relation model.
#include "console/sheetdef.h"
#include "directory/groupdata.h"
#include "directory/groupproppagecommon.h"
#include "directory/relationdata.h"

class CScopePaneUserGroup;

struct GroupSheetData : SheetData {
    std::unique_ptr<CGroupData> group;
    std::unique_ptr<CRelationData> relations;
    GroupCommonValues common;
};

SheetDef MakeGroupSheetDef(CScopePaneUserGroup* node);
