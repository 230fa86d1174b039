#pragma once
// INumberRangeSource: the server's public number ranges, as the store access object provides them
// to the number selection dialog.
#include "console/controls/numberrangerecord.h"

#include <vector>

class INumberRangeSource {
public:
    virtual ~INumberRangeSource() = default;
    // Empties both lists, then one record per range in the server's order, with its trunk's name
    // (SIP address ranges only with withSip). FALSE on a store failure.
    virtual BOOL GetNumberRanges(std::vector<NumberRangeRecord>& ranges, std::vector<CString>* trunkNames,
                                 BOOL withSip) = 0;
};
