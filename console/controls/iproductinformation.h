#pragma once
// IProductInformation: the installed product's texts for a product code (17 texts; the about box
// uses text 1, the product version, text 9, the web address, and text 10, the support address).
#include "platform/mfc/cstringarray.h"

class IProductInformation {
public:
    virtual ~IProductInformation() = default;
    virtual BOOL GetProductTexts(const CString& productCode, CStringArray* texts) = 0;
};

// The process-wide source (not owned); null while the product has none installed.
void SetProductInformation(IProductInformation* source);
IProductInformation* GetProductInformation();
